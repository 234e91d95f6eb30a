// Encode and decode cost per XCSM message: a registration request built
// item by item, and typical answers and events run through the client.
// A benchmark to run by hand, not a test:
//   scripts/wine-run build/bin/bench/xcsm_bench.exe [iterations]
// Its folder holds no log sink, so the figures leave logging out.
#include "XCSMManager.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

void Item(Bytes* b, const std::string& name, int type, const std::string& text, int number)
{
    BYTE buf[1200];
    int n = CXCSMManager::EncodeXcsmItem(buf, name.c_str(), type == XCSM_ITEM_INT ? std::to_string(number).c_str()
                                                                                  : text.c_str(), type);
    b->insert(b->end(), buf, buf + n);
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f)
{
    return (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
}

void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int iterations = argc > 1 ? atoi(argv[1]) : 100000;
    if (iterations <= 0) iterations = 100000;
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    CXCSMManager client(owner);
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);

    BYTE buffer[XCSM_REQUEST_BUFFER];
    QueryPerformanceCounter(&a);
    int total = 0;
    for (int i = 0; i < iterations; ++i) {
        int p = 1;
        buffer[0] = 0;
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "cmd", "REGSVC", XCSM_ITEM_STRING);
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "svcid", "IM_GBAR", XCSM_ITEM_STRING);
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "svckey", "tobmun", XCSM_ITEM_STRING);
        total += p;
    }
    QueryPerformanceCounter(&b);
    printf("encode REGSVC (%d bytes): %.1f ns/message\n", total / iterations,
           Seconds(a, b, f) * 1e9 / iterations);

    struct Sample {
        const char* label;
        Bytes bytes;
    };
    std::vector<Sample> samples(4);
    samples[0].label = "inform GET_RSSI";
    samples[0].bytes.push_back(0);
    Item(&samples[0].bytes, "inform", XCSM_ITEM_STRING, "GET_RSSI", 0);
    Item(&samples[0].bytes, "result", XCSM_ITEM_INT, "", 1);
    Item(&samples[0].bytes, "rssi", XCSM_ITEM_INT, "", 4);
    samples[1].label = "inform GETAUTH with cookie";
    samples[1].bytes.push_back(0);
    Item(&samples[1].bytes, "inform", XCSM_ITEM_STRING, "GETAUTH", 0);
    Item(&samples[1].bytes, "result", XCSM_ITEM_INT, "", 1);
    Item(&samples[1].bytes, "auth", XCSM_ITEM_INT, "", 1);
    Item(&samples[1].bytes, "cookie", XCSM_ITEM_STRING, "mcookie=" + std::string(200, 'm') + ";ccookie=" +
                                                            std::string(200, 'c'), 0);
    samples[2].label = "notify NETWORK_CONNECTION";
    samples[2].bytes.push_back(0);
    Item(&samples[2].bytes, "notify", XCSM_ITEM_STRING, "NETWORK_CONNECTION", 0);
    Item(&samples[2].bytes, "connected", XCSM_ITEM_INT, "", 1);
    samples[3].label = "malformed (cut by one byte)";
    samples[3].bytes = samples[0].bytes;
    samples[3].bytes.pop_back();

    for (const Sample& s : samples) {
        QueryPerformanceCounter(&a);
        for (int i = 0; i < iterations; ++i) {
            client.OnXCSMNotify(s.bytes.data(), (DWORD)s.bytes.size());
            if ((i & 255) == 0) Drain();
        }
        QueryPerformanceCounter(&b);
        Drain();
        printf("decode %s (%u bytes): %.1f ns/message\n", s.label, (unsigned)s.bytes.size(),
               Seconds(a, b, f) * 1e9 / iterations);
    }
    DestroyWindow(owner);
    return 0;
}
