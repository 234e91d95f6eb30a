// The stand-in portal's HTTP side: one listening socket per port on
// 127.0.0.1, one thread per connection, one request per connection.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PortalMode.h"

class CPortalServer {
public:
    CPortalServer();
    ~CPortalServer();
    CPortalServer(const CPortalServer&) = delete;
    CPortalServer& operator=(const CPortalServer&) = delete;

    // Where request heads and bodies are written; empty records nothing.
    void SetRecordDir(const std::string& dir) { m_strRecordDir = dir; }
    bool SetMode(const std::string& text);
    // Binds 127.0.0.1:port and starts accepting. FALSE when the port is taken.
    bool Listen(int port);

private:
    struct Listener {
        CPortalServer* server;
        SOCKET socket;
        int port;
    };
    struct Connection {
        CPortalServer* server;
        SOCKET socket;
        int port;
    };
    struct Request {
        std::string method;
        std::string path;
        std::string head;
        std::string host;
        std::string body;
    };

    static DWORD WINAPI AcceptThread(LPVOID param);
    static DWORD WINAPI ConnectionThread(LPVOID param);
    void OnConnection(SOCKET s, int port);
    bool ReadRequest(SOCKET s, Request* req);
    void Record(const Request& req, int port);
    void AnswerService(SOCKET s, const Request& req, const CPortalMode& mode);
    CPortalMode CurrentMode();
    static void SendAll(SOCKET s, const char* data, size_t len);
    static void SendSimple(SOCKET s, int status, const char* reason, const std::string& body, const char* type);
    static void CloseGracefully(SOCKET s);

    CRITICAL_SECTION m_cs;
    CPortalMode m_mode;
    std::string m_strRecordDir;
    volatile LONG m_nSequence;
    std::vector<Listener*> m_listeners;
};
