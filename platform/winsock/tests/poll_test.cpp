// WSAPoll: connect outcomes, readiness of many sockets, and a timeout on the
// platform clock.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "internal/clock.h"
#include "loopback.h"
#include "testapi/clock.h"

namespace {

class Poll : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override {
        testapi::useRealClock();
        WSACleanup();
    }
};

SOCKET startConnect(unsigned short port) {
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    setNonBlocking(client);
    sockaddr_in address = loopbackAddress(port);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    return client;
}

TEST_F(Poll, ConnectOutcomesAndReadinessOfManySockets) {
    unsigned short closedPort = 0;
    SOCKET refusing = refusingOnLoopback(closedPort);
    unsigned short port = 0;
    SOCKET listener = listenOnLoopback(port);
    SOCKET refused = startConnect(closedPort);
    SOCKET accepted = startConnect(port);
    // More sockets than an fd_set holds, with the ones that matter at the end.
    std::vector<SOCKET> idle;
    std::vector<WSAPOLLFD> entries;
    for (int i = 0; i < 80; ++i) {
        idle.push_back(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        entries.push_back({INVALID_SOCKET, POLLIN, 0});
    }
    entries.push_back({refused, POLLOUT, 0});
    entries.push_back({accepted, POLLOUT, 0});
    int ready = 0;
    for (int round = 0; round < 50 && ready < 2; ++round)
        ready = WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), 5000);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(entries[80].revents, POLLERR | POLLHUP);
    EXPECT_EQ(entries[81].revents, POLLWRNORM);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(entries[i].revents, 0);
    int error = 0;
    int length = sizeof error;
    EXPECT_EQ(getsockopt(refused, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);

    SOCKET server = accept(listener, nullptr, nullptr);
    WSAPOLLFD quiet{server, POLLIN, 0};
    EXPECT_EQ(WSAPoll(&quiet, 1, 0), 0);
    ASSERT_EQ(send(accepted, "hi", 2, 0), 2);
    EXPECT_EQ(WSAPoll(&quiet, 1, 5000), 1);
    EXPECT_EQ(quiet.revents, POLLRDNORM);
    closesocket(accepted);
    EXPECT_EQ(WSAPoll(&quiet, 1, 5000), 1);
    EXPECT_TRUE(quiet.revents & POLLRDNORM);  // the close reads as 0 bytes
    for (SOCKET s : idle) closesocket(s);
    for (SOCKET s : {refused, refusing, server, listener}) closesocket(s);
}

TEST_F(Poll, TheTimeoutRunsOnThePlatformClock) {
    unsigned short port = 0;
    SOCKET listener = listenOnLoopback(port);
    testapi::useVirtualClock();
    std::atomic<int> result{-2};
    std::thread waiter([&] {
        WSAPOLLFD entry{listener, POLLIN, 0};
        result = WSAPoll(&entry, 1, 60000);
    });
    // Sixty virtual seconds pass in steps; the wait ends once they have.
    for (int step = 0; step < 59; ++step) testapi::advanceClock(1000);
    Sleep(0);
    EXPECT_EQ(result.load(), -2);
    while (result.load() == -2) {
        testapi::advanceClock(1000);
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    closesocket(listener);
}

// A wait's clock listener may still run after the wait returned; its signal
// must never reach a descriptor opened since with the same number.
TEST_F(Poll, AnAdvanceAfterTheWaitNeverSignalsANewDescriptor) {
    unsigned short port = 0;
    SOCKET listener = listenOnLoopback(port);
    testapi::useVirtualClock();
    // Listeners run oldest first: a slow older one holds back the wait's own
    // listener while the wait ends and the probe takes its descriptor number.
    const int slow = platform::clock::addAdvanceListener([] { std::this_thread::sleep_for(std::chrono::microseconds(300)); });
    std::atomic<bool> done{false};
    std::thread advancing([&] {
        while (!done.load()) testapi::advanceClock(1);
    });
    int stray = 0;
    for (int round = 0; round < 150 && stray == 0; ++round) {
        WSAPOLLFD entry{listener, POLLIN, 0};
        WSAPoll(&entry, 1, 1);
        const int probe = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        uint64_t count = 0;
        if (::read(probe, &count, sizeof count) == sizeof count) ++stray;
        ::close(probe);
    }
    done = true;
    advancing.join();
    platform::clock::removeAdvanceListener(slow);
    EXPECT_EQ(stray, 0);
    closesocket(listener);
}

}  // namespace
