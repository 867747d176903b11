// The network thread's shared pieces: a connection whose sends never wait on
// a peer that stops reading, the poll set and its waker, the reconnect
// schedule against a server that drops every connection, and ordered
// delivery of queued routes across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net_connection.h"
#include "poll_set.h"
#include "reconnect_schedule.h"
#include "route_queue.h"

using namespace medium;

namespace {

struct Loopback {
    Loopback() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        setsockopt(listener, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 4);
        int length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        target = address;
    }
    ~Loopback() {
        closesocket(listener);
        WSACleanup();
    }
    // Connects `connection` and returns the accepted peer.
    SOCKET connect(NetConnection& connection) {
        EXPECT_TRUE(connection.open());
        ::connect(connection.handle(), reinterpret_cast<sockaddr*>(&target), sizeof target);
        SOCKET peer = accept(listener, nullptr, nullptr);
        PollSet wait;
        wait.add(connection.handle(), false, true);
        EXPECT_EQ(wait.wait(5000), 1);
        return peer;
    }
    SOCKET listener;
    sockaddr_in target{};
};

std::string chunk(int index) { return std::string(65536, static_cast<char>('a' + index % 26)); }

}  // namespace

TEST(NetConnection, SendsNeverWaitOnAPeerThatStopsReadingAndTheQueueDrainsInOrder) {
    Loopback loopback;
    NetConnection connection;
    SOCKET peer = loopback.connect(connection);
    int nodelay = 0;
    int length = sizeof nodelay;
    getsockopt(connection.handle(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&nodelay), &length);
    EXPECT_NE(nodelay, 0);

    // The peer reads nothing: sends go on into the queue until its limit.
    int accepted = 0;
    while (accepted < 1024 && connection.send(chunk(accepted))) ++accepted;
    ASSERT_LT(accepted, 1024);
    EXPECT_EQ(connection.lastError(), WSAENOBUFS);
    EXPECT_TRUE(connection.wantsWrite());
    EXPECT_GT(connection.queuedBytes(), NetConnection::kOutgoingLimit - 65536);

    std::string received;
    std::thread reader([&] {
        char buffer[65536];
        int got;
        while ((got = recv(peer, buffer, sizeof buffer, 0)) > 0) received.append(buffer, static_cast<size_t>(got));
    });
    PollSet wait;
    while (connection.wantsWrite()) {
        wait.clear();
        wait.add(connection.handle(), false, true);
        ASSERT_GE(wait.wait(5000), 0);
        ASSERT_TRUE(connection.flush());
    }
    connection.close();
    reader.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(accepted) * 65536);
    for (int i = 0; i < accepted; ++i) ASSERT_EQ(received[static_cast<size_t>(i) * 65536], 'a' + i % 26) << i;
    closesocket(peer);
}

TEST(NetConnection, ReceiveTellsDataWouldBlockAndClose) {
    Loopback loopback;
    NetConnection connection;
    SOCKET peer = loopback.connect(connection);
    std::string into;
    EXPECT_EQ(connection.receive(into, 100), ReceiveResult::WouldBlock);
    send(peer, "hello", 5, 0);
    closesocket(peer);
    PollSet wait;
    wait.add(connection.handle(), true, false);
    ASSERT_EQ(wait.wait(5000), 1);
    EXPECT_TRUE(wait.readable(0));
    EXPECT_EQ(connection.receive(into, 3), ReceiveResult::Data);
    EXPECT_EQ(connection.receive(into, 100), ReceiveResult::Data);
    EXPECT_EQ(into, "hello");
    EXPECT_EQ(connection.receive(into, 100), ReceiveResult::Closed);
}

TEST(PollSet, AWakeFromAnyThreadEndsTheWaitEvenBeforeItBegins) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    PollSet set;
    ASSERT_TRUE(set.canWake());
    set.wake();
    EXPECT_EQ(set.wait(-1), 0);  // woken before: returns at once
    std::thread waker([&] { set.wake(); });
    EXPECT_EQ(set.wait(-1), 0);
    waker.join();
    EXPECT_EQ(set.wait(10), 0);  // nothing left over: the timeout ends it
    WSACleanup();
}

// A server that takes every attempt and drops the connection `dropAfter`
// seconds after sign-on; the times of the attempts the schedule allows.
std::vector<time_t> attemptsAgainst(time_t dropAfter) {
    ReconnectSchedule schedule;
    std::vector<time_t> attempts;
    time_t now = 1000;
    schedule.signedOn(now);
    now += dropAfter;
    for (int drops = 0; drops < 30; ++drops) {
        schedule.prepare(now);
        if (schedule.exhausted()) break;
        now = std::max(now, schedule.dueAt());
        EXPECT_TRUE(schedule.due(now));
        attempts.push_back(now);
        schedule.signedOn(now);
        now += dropAfter;
    }
    return attempts;
}

TEST(PollSet, TheWaitLastsUntilTheNearestTimerWithinTheCallersLimit) {
    struct Case {
        time_t nearest;
        int limitMs, dueMs, expected;
        int longestMs = 24 * 3600 * 1000;
    };
    constexpr time_t now = 1000;
    const Case cases[] = {
        {medium::kNoTimer, -1, 0, -1},        // sockets alone
        {medium::kNoTimer, 250, 0, 250},      // the caller's limit
        {now + 3, -1, 0, 3000},               // whole seconds to the timer
        {now + 3, 500, 0, 500},               // the limit is nearer
        {now, -1, 0, 0},                      // due now: served at once
        {now - 5, -1, 700, 700},              // overdue: the medium's choice
        {now + 5 * 24 * 3600, -1, 0, 24 * 3600 * 1000},  // at most a day
        {now + 30, -1, 0, 1000, medium::kLongestWaitMs},  // or at most the longest wait
        {now + 30, 250, 0, 250, medium::kLongestWaitMs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(medium::waitTimeoutMs(c.nearest, now, c.limitMs, c.dueMs, c.longestMs), c.expected)
            << c.nearest - now;
}

TEST(ReconnectSchedule, AServerDroppingEveryConnectionGetsTheSpacingAndTheCap) {
    std::vector<time_t> quick = attemptsAgainst(1);
    ASSERT_EQ(quick.size(), 9u);
    EXPECT_EQ(quick[0], 1001);  // attempt 1 at once
    for (size_t i = 1; i < quick.size(); ++i) EXPECT_GE(quick[i] - quick[i - 1], 15) << i;

    // Sessions that stayed signed on a minute start again at attempt 1 each time.
    std::vector<time_t> stable = attemptsAgainst(60);
    EXPECT_EQ(stable.size(), 30u);
    for (size_t i = 1; i < stable.size(); ++i) EXPECT_EQ(stable[i] - stable[i - 1], 60) << i;
}

TEST(ReconnectSchedule, AFailedStartWaitsItsIntervalAndCountsAsAPreparation) {
    ReconnectSchedule schedule;
    EXPECT_TRUE(schedule.prepare(100));
    EXPECT_TRUE(schedule.due(100));
    schedule.startFailed(100);
    EXPECT_EQ(schedule.count(), 2);
    EXPECT_FALSE(schedule.due(114));
    EXPECT_TRUE(schedule.due(115));
    EXPECT_FALSE(schedule.prepare(115));  // not signed on meanwhile: the count goes on
    EXPECT_EQ(schedule.count(), 3);
    schedule.reset();
    EXPECT_TRUE(schedule.prepare(200));
    EXPECT_EQ(schedule.count(), 1);
}

namespace {

// Records sends by name; the send named `holdOn` waits until released.
class GatedSink : public RouteSink {
public:
    LRESULT deliver(RouteHeader&, void* record) override {
        std::string name = static_cast<const char*>(record);
        std::unique_lock<std::mutex> lock(mutex);
        delivered.push_back(name);
        changed.notify_all();
        if (name == holdOn) changed.wait(lock, [this] { return released; });
        return 0;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> delivered;
    std::string holdOn;
    bool released = false;
};

RouteQueue::Send named(const char* name) {
    return [name](MediumRoutes& routes) { routes.route("talk", 24, 0, const_cast<char*>(name)); };
}

}  // namespace

TEST(RouteQueue, DeliveryKeepsTheQueuedOrderWhicheverThreadDeliversAndNeverWaits) {
    GatedSink sink;
    sink.holdOn = "first";
    RouteQueue queue(&sink);
    queue.queue(named("first"));
    std::thread network([&] { queue.deliver(); });
    {
        std::unique_lock<std::mutex> lock(sink.mutex);
        sink.changed.wait(lock, [&] { return !sink.delivered.empty(); });
    }
    // Another thread's sends while "first" is being served: deliver returns
    // at once and leaves them to the delivering thread.
    queue.queue(named("second"));
    queue.queue(named("third"));
    queue.deliver();
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        EXPECT_EQ(sink.delivered, std::vector<std::string>{"first"});
        sink.released = true;
    }
    sink.changed.notify_all();
    network.join();
    EXPECT_EQ(sink.delivered, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(RouteQueue, ASendQueuedWhileServingADeliveryFollowsIt) {
    struct Nested : RouteSink {
        LRESULT deliver(RouteHeader&, void* record) override {
            std::string name = static_cast<const char*>(record);
            order.push_back(name + " begins");
            if (name == "outer") {
                queue->queue(named("inner"));
                queue->deliver();
            }
            order.push_back(name + " ends");
            return 0;
        }
        RouteQueue* queue = nullptr;
        std::vector<std::string> order;
    } sink;
    RouteQueue queue(&sink);
    sink.queue = &queue;
    queue.queue(named("outer"));
    queue.deliver();
    EXPECT_EQ(sink.order, (std::vector<std::string>{"outer begins", "outer ends", "inner begins", "inner ends"}));
}
