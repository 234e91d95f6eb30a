// The XCSM client's cost per message: the codec alone each way, and a
// decoded answer with its dispatch against its floor, one bare PostMessage
// plus the decoding of a message of the same size that nothing dispatches.
// Rounds alternate the paths; each figure is the median of its rounds.
// A benchmark, not a test; scripts/bench runs it:
//   scripts/wine-run build/bin/bench/xcsm_bench.exe [messages a round] [rounds]
// Its folder holds no log sink, so the figures leave logging out.
#include "XCSMCodec.h"
#include "XCSMManager.h"

#include "../bench/BenchReport.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

void Item(Bytes* b, const std::string& name, int type, const std::string& text, int number)
{
    BYTE buf[1200];
    int n = CXCSMManager::EncodeXcsmItem(buf, name.c_str(),
                                         type == XCSM_ITEM_INT ? std::to_string(number).c_str() : text.c_str(), type);
    b->insert(b->end(), buf, buf + n);
}

void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
}

// Seconds per message over count messages; the queue is emptied every 256
// messages on every path alike, so no path meets a full queue.
template <class F>
double PerMessage(int count, F one)
{
    double start = bench::Now();
    for (int i = 0; i < count; ++i) {
        one();
        if ((i & 255) == 255) Drain();
    }
    double seconds = bench::Now() - start;
    Drain();
    return seconds / count;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? atoi(argv[1]) : 20000;
    int rounds = argc > 2 ? atoi(argv[2]) : 9;
    if (count <= 0) count = 20000;
    if (rounds <= 0) rounds = 9;
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    CXCSMManager client(owner);

    // An answer that is dispatched (the signal strength), and the same
    // items under a top-level name the client does not dispatch: decoded
    // and checked in full, then left.
    Bytes answer(1, 0);
    Item(&answer, "inform", XCSM_ITEM_STRING, "GET_RSSI", 0);
    Item(&answer, "result", XCSM_ITEM_INT, "", 1);
    Item(&answer, "rssi", XCSM_ITEM_INT, "", 4);
    Bytes undispatched(1, 0);
    Item(&undispatched, "report", XCSM_ITEM_STRING, "GET_RSSI", 0);
    Item(&undispatched, "result", XCSM_ITEM_INT, "", 1);
    Item(&undispatched, "rssi", XCSM_ITEM_INT, "", 4);
    Bytes malformed = answer;
    malformed.pop_back();

    // The registration request as the client sends it: the codec writes
    // the items it is handed. EncodeXcsmItem takes its name and value as
    // CString by value, so a call with plain texts also pays two string
    // copies an item; that path is timed apart.
    static const XCSM_ITEM kRegister[] = {
        {"cmd", "REGSVC", XCSM_ITEM_STRING},
        {"svcid", "IM_GBAR", XCSM_ITEM_STRING},
        {"svckey", "tobmun", XCSM_ITEM_STRING},
    };
    BYTE buffer[XCSM_REQUEST_BUFFER];
    int encodedBytes = 0;
    auto encode = [&] { encodedBytes = CXCSMCodec::EncodeRequest(kRegister, 3, buffer, XCSM_REQUEST_BUFFER); };
    auto encodeByItem = [&] {
        int p = 1;
        buffer[0] = 0;
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "cmd", "REGSVC", XCSM_ITEM_STRING);
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "svcid", "IM_GBAR", XCSM_ITEM_STRING);
        p += CXCSMManager::EncodeXcsmItem(buffer + p, "svckey", "tobmun", XCSM_ITEM_STRING);
        encodedBytes = p;
    };
    std::vector<double> enc, encItems, dec, dispatched, post, bad;
    for (int r = 0; r < rounds; ++r) {
        enc.push_back(PerMessage(count, encode));
        encItems.push_back(PerMessage(count, encodeByItem));
        dec.push_back(PerMessage(count, [&] { client.OnXCSMNotify(undispatched.data(), (DWORD)undispatched.size()); }));
        dispatched.push_back(PerMessage(count, [&] { client.OnXCSMNotify(answer.data(), (DWORD)answer.size()); }));
        post.push_back(PerMessage(count, [&] { PostMessageA(owner, XCSM_NOTIFY_MESSAGE, XCSM_EVENT_RSSI, 4); }));
        bad.push_back(PerMessage(count, [&] { client.OnXCSMNotify(malformed.data(), (DWORD)malformed.size()); }));
    }
    printf("REGSVC request %d bytes, GET_RSSI answer %u bytes; %d messages a round, %d rounds\n", encodedBytes,
           (unsigned)answer.size(), count, rounds);
    printf("a malformed answer, rejected: %.3f us a message\n", bench::Median(bad) * 1e6);
    printf("one bare PostMessage: %.3f us\n", bench::Median(post) * 1e6);
    printf("the same request item by item through EncodeXcsmItem (CString arguments): %.3g messages/s\n",
           1.0 / bench::Median(encItems));
    bench::Row("XCSM encode, registration request", 1.0 / bench::Median(enc), 0, "messages/s", "ours>=1000000");
    bench::Row("XCSM decode, codec alone", 1.0 / bench::Median(dec), 0, "messages/s", "ours>=1000000");
    bench::Row("XCSM answer decoded and dispatched (floor: decode + one PostMessage)", bench::Median(dispatched) * 1e6,
               (bench::Median(dec) + bench::Median(post)) * 1e6, "us", "ratio<=1.2");
    DestroyWindow(owner);
    return 0;
}
