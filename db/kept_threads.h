// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace plataora::db {

/// Threads that run engine work, each job taken in turn from one queue. They
/// are kept, parked between jobs, and never end: a thread that ends runs its
/// thread_local destructors, and MinGW's emulated thread-local storage may be
/// freed before they run (GCC bug 80816). Qt keeps such an object (the
/// regular-expression JIT stack, which the PostgreSQL driver fills when it
/// opens), so on Windows a thread that ran Qt SQL and ended could crash the
/// program.
class KeptThreads {
public:
    /// The database thread: one thread, which owns the window's connections
    /// and runs their work one job after another.
    static KeptThreads& databaseThread();
    /// Where the database thread is still `stuck` in a job given up on (a read
    /// that the system never finishes): the work from now on goes to a new
    /// one. The stuck one ends its job when the system lets it, then parks.
    static void replaceDatabaseThread(const KeptThreads& stuck);
    /// The statement threads: a statement on a connection of its own (every
    /// statement on a server, one started ahead), and the cancellers of server
    /// statements. A thread is added only where all are busy, which happens
    /// only while a statement given up on is still running, or while a cancel
    /// is being sent.
    static KeptThreads& statementThreads();

    /// Queues the job; raises an Error of kind Database where no thread can be started for it.
    void post(std::function<void()> job);
    /// Jobs running or waiting to run.
    std::size_t busy() const;

private:
    explicit KeptThreads(std::size_t maxThreads) : maxThreads_(maxThreads) { }
    void work();

    const std::size_t maxThreads_; // 0: as many as there are jobs at once
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
};

} // namespace plataora::db
