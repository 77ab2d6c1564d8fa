// Stored files of a container decompressed ahead of their use on worker threads, while the
// caller writes out the ones before: each stored file is a stream of its own, so several can be
// decompressed at once. The caller receives each entry's content exactly as the entry stream of
// YLargeResourceLibrary::OpenEntry would give it to reads of PieceSize bytes, failures included,
// each at the place where that stream would have met it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class YLargeResourceLibrary;
class YXmlItem;

class YEntryReadAhead
{
public:
    static constexpr int32_t PieceSize = 1048576;

    // A read of the container's stored bytes at an offset, safe on several threads at once.
    using StoredReader = std::function<int32_t(int64_t offset, void* buffer, int32_t count)>;

    // The content of one planned entry as it comes out.
    class Entry
    {
    public:
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // The next piece: up to PieceSize bytes, valid until the next call; 0 at the end. Throws
        // what reading the entry threw, after the pieces that came before it.
        int32_t Next(const uint8_t*& data);
        int64_t GetSize() const noexcept;

    private:
        friend class YEntryReadAhead;
        Entry(YEntryReadAhead& owner, size_t task) noexcept : m_owner(owner), m_task(task) {}

        YEntryReadAhead& m_owner;
        size_t m_task;
        std::vector<uint8_t> m_held;
    };

    // Starts the workers over the elements in the order in which they will be asked for; an
    // element may appear more than once. Workers that the system refuses are done without: with
    // none, every element is left to the caller. Elements that cannot be located, and every element when
    // the container's bytes cannot be read beside it or no worker is asked for, are left to the
    // caller. The library and the elements must outlive this object and stay unchanged.
    YEntryReadAhead(YLargeResourceLibrary& library, const std::vector<YXmlItem*>& plan, int32_t workers);
    // Stops and joins the workers; every Entry handed out must be gone before.
    ~YEntryReadAhead();
    YEntryReadAhead(const YEntryReadAhead&) = delete;
    YEntryReadAhead& operator=(const YEntryReadAhead&) = delete;

    // The element's content when it is one of the next planned (those planned before it are
    // dropped); null when it is not, and the caller reads the entry itself.
    std::unique_ptr<Entry> Take(const YXmlItem& element);

    // Workers for this machine: none on a single processor.
    static int32_t DefaultWorkers();
    // Test seam, set while no read-ahead exists: asked before each worker starts, with its number
    // from 0; true refuses it as the system refuses a thread. Empty: none is refused.
    using WorkerRefusal = std::function<bool(int32_t worker)>;
    static void SetWorkerRefusal(WorkerRefusal refusal);
    // The container's stored bytes for readers on other threads; empty when the kind of stream
    // does not allow reading it beside its own use.
    static StoredReader ConcurrentReaderOf(YLargeResourceLibrary& library);

private:
    struct Piece
    {
        std::vector<uint8_t> bytes; // PieceSize long
        int32_t count = 0;
    };
    struct Task
    {
        const YXmlItem* element = nullptr;
        int64_t start = 0;
        int64_t size = 0;
        bool started = false;
        bool done = false;
        bool dropped = false;
        std::deque<Piece> pieces;
        std::exception_ptr failure;
    };

    void Work();
    void Decompress(Task& task);
    // A piece buffer from the pool; called with the lock held.
    std::vector<uint8_t> TakeBuffer();
    void Drop(size_t task);
    int32_t Next(size_t task, std::vector<uint8_t>& held, const uint8_t*& data);

    YLargeResourceLibrary& m_library;
    StoredReader m_reader;
    std::vector<Task> m_tasks;
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::vector<uint8_t>> m_freeBuffers;
    // The first task that may still be asked for, and the next one to start.
    size_t m_cursor = 0;
    size_t m_nextStart = 0;
    // How far beyond the cursor tasks may start.
    size_t m_ahead = 0;
    bool m_stopping = false;
};
