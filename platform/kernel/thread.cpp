// Threads, waits on them, handles and critical sections.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "internal/handle_table.h"
#include "internal/last_error.h"
#include "internal/object_wait.h"
#include "internal/thread_exit.h"
#include "winbase.h"

namespace error = platform::error;

namespace {

// Implements Win32 threads on detached pthreads, with a shared ThreadObject behind each handle
// that CreateThread gives out. The new pthread enters runThread, which waits until the suspend
// count is 0 and then runs the start routine under a FinishGuard; when the routine ends, the guard
// stores the exit code and wakes the waiting threads. State that changes after the start is
// guarded by the object's mutex, while a thread's own id, priority and guard are thread-local.
// Critical sections are recursive mutexes on the heap, held through the caller's structure.
std::atomic<DWORD> nextThreadId{4};
// Zero means no id yet: GetCurrentThreadId draws one on first use in a thread that CreateThread
// did not start. Ids run 4, 8, 12 and so on.
thread_local DWORD currentThreadId = 0;
thread_local int currentPriority = THREAD_PRIORITY_NORMAL;

const HANDLE currentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

DWORD newThreadId() { return nextThreadId.fetch_add(4); }

struct ThreadObject : platform::handles::Waitable {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    DWORD suspendCount = 0;
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    std::shared_ptr<ThreadObject> self;  // keeps the object alive until the thread ends

    void finish(DWORD code) {
        {
            std::lock_guard lock(mutex);
            if (finished) return;
            exitCode = code;
            finished = true;
            changed.notify_all();
        }
        // Runs after finished is set and the mutex is released, so a woken waiter that calls
        // signalled() sees true and is not held up by this lock.
        platform::waits::announceSignalled();
    }

    bool signalled() override {
        std::lock_guard lock(mutex);
        return finished;
    }
};

thread_local ThreadObject* currentThreadObject = nullptr;

// However the thread ends (return, ExitThread, which unwinds, or an
// exception), its message queue ends first and then the thread is finished,
// so that a wait for it sees the senders it served released.
struct FinishGuard {
    std::shared_ptr<ThreadObject> thread;
    DWORD code = STILL_ACTIVE;
    ~FinishGuard() {
        platform::threads::endMessageQueue();
        thread->finish(code);
    }
};
// Points at the guard on runThread's stack, and is null in threads not started here.
thread_local FinishGuard* currentFinishGuard = nullptr;

void* runThread(void* argument) {
    auto* raw = static_cast<ThreadObject*>(argument);
    std::shared_ptr<ThreadObject> thread;
    {
        std::unique_lock lock(raw->mutex);
        // The condition is tested before sleeping, so a resume that came before this thread got
        // here is not missed.
        raw->changed.wait(lock, [&] { return raw->suspendCount == 0; });
        // Takes over the object's reference to itself, which breaks the cycle. From here the local
        // pointer keeps the object alive even when its handle has been closed.
        thread = std::move(raw->self);
        currentThreadId = raw->id;
        currentPriority = raw->priority;
    }
    currentThreadObject = thread.get();
    FinishGuard guard{thread};
    currentFinishGuard = &guard;
    // On a normal return the routine's value becomes the exit code. ExitThread writes guard.code
    // itself and unwinds past this assignment.
    guard.code = thread->start(thread->parameter);
    return nullptr;
}

std::shared_ptr<ThreadObject> threadFor(HANDLE handle) {
    return platform::handles::findAs<ThreadObject>(handle);
}

}  // namespace

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId) {
    if (!start) return error::set(ERROR_INVALID_PARAMETER), nullptr;
    auto thread = std::make_shared<ThreadObject>();
    thread->start = start;
    thread->parameter = parameter;
    thread->id = newThreadId();
    thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    // Set before pthread_create, because the new thread gets a raw pointer and may run before this
    // function goes on.
    thread->self = thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t native;
    const int failure = pthread_create(&native, &attributes, runThread, thread.get());
    pthread_attr_destroy(&attributes);
    if (failure != 0) {
        // No thread will take the reference over, so it is dropped here; otherwise the object
        // would hold itself for ever.
        thread->self.reset();
        error::set(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (threadId) *threadId = thread->id;
    return platform::handles::add(thread);
}

DWORD WINAPI ResumeThread(HANDLE handle) {
    const auto thread = threadFor(handle);
    if (!thread) {
        // A handle may also name a ForeignThread, which does its own resuming and keeps its own
        // priority.
        if (auto foreign = platform::handles::findAs<platform::handles::ForeignThread>(handle)) return foreign->resume();
        return error::set(ERROR_INVALID_HANDLE), static_cast<DWORD>(-1);
    }
    std::lock_guard lock(thread->mutex);
    const DWORD previous = thread->suspendCount;
    // A count of 1 drops to 0 and wakes runThread; a count already at 0 stays there and 0 is
    // returned.
    if (thread->suspendCount > 0 && --thread->suspendCount == 0) thread->changed.notify_all();
    return previous;
}

BOOL WINAPI SetThreadPriority(HANDLE handle, int priority) {
    if (handle == currentThreadPseudoHandle) {
        currentPriority = priority;
        // Null in a thread that CreateThread did not start, whose priority is then kept in the
        // thread-local value alone.
        if (currentThreadObject) {
            std::lock_guard lock(currentThreadObject->mutex);
            currentThreadObject->priority = priority;
        }
        return TRUE;
    }
    const auto thread = threadFor(handle);
    if (!thread) {
        auto foreign = platform::handles::findAs<platform::handles::ForeignThread>(handle);
        if (!foreign) return error::set(ERROR_INVALID_HANDLE), FALSE;
        foreign->setPriority(priority);
        return TRUE;
    }
    std::lock_guard lock(thread->mutex);
    thread->priority = priority;
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE handle) {
    if (handle == currentThreadPseudoHandle) return currentPriority;
    const auto thread = threadFor(handle);
    if (!thread) {
        if (auto foreign = platform::handles::findAs<platform::handles::ForeignThread>(handle)) return foreign->priority();
        return error::set(ERROR_INVALID_HANDLE), 0x7fffffff;  // THREAD_PRIORITY_ERROR_RETURN
    }
    std::lock_guard lock(thread->mutex);
    return thread->priority;
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    const auto thread = threadFor(handle);
    if (!thread || !exitCode) return error::set(ERROR_INVALID_HANDLE), FALSE;
    std::lock_guard lock(thread->mutex);
    *exitCode = thread->exitCode;
    return TRUE;
}

void WINAPI ExitThread(DWORD exitCode) {
    // The code must be stored first: pthread_exit unwinds the stack, and the guard's destructor
    // reads it there.
    if (currentFinishGuard) currentFinishGuard->code = exitCode;
    pthread_exit(nullptr);
}

HANDLE WINAPI GetCurrentThread(void) { return currentThreadPseudoHandle; }

DWORD WINAPI GetCurrentThreadId(void) {
    if (currentThreadId == 0) currentThreadId = newThreadId();
    return currentThreadId;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    // The pseudo handle is a constant and not a table entry, so there is nothing to remove.
    if (handle == currentThreadPseudoHandle) return TRUE;
    if (!platform::handles::remove(handle)) return error::set(ERROR_INVALID_HANDLE), FALSE;
    return TRUE;
}

// Allocates the mutex, so this call must come before the section's first use, and
// DeleteCriticalSection after its last to free it.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) { section->lock = new std::recursive_mutex; }

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->lock)->lock();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->lock)->try_lock() ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
}
