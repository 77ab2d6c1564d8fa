// Workers take the planned entries in order, a few ahead of the one being asked for, and hand
// over their content in pieces; an entry's pieces wait in memory only up to a small bound.
#include "io/YEntryReadAhead.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <typeinfo>
#include <utility>

#include "core/YByteBlock.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMemoryStream.h"
#include "io/YSfx.h"
#include "io/YStdFileStream.h"

namespace {

// Decompresses planned entries on worker threads and hands them to one consumer as pieces. The
// constructor fills m_tasks and starts the workers; each worker claims the next index in Work and
// fills that task's queue in Decompress, while the caller gets an Entry from Take and empties the
// queue through Next. One mutex guards the cursors, the queues, the task flags and the buffer
// pool, and one condition variable announces each change of them. Buffers circulate from pool to
// worker to queue to Entry and back.
constexpr int32_t MaxWorkers = 4;
// Entries started beyond the one asked for, per worker; pieces an entry holds before its worker
// waits for the caller.
constexpr size_t TasksAheadPerWorker = 2;
constexpr size_t MaxWaitingPieces = 4;

// The container's bytes from a stored file's start on, through the concurrent reader.
class StoredBytes : public YStream
{
public:
    explicit StoredBytes(const YEntryReadAhead::StoredReader& reader) : m_reader(reader) {}

    int32_t Read(void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        const int32_t got = m_reader(m_position, buffer, count);
        m_position += got;
        return got;
    }
    void Seek(int64_t offset, SeekOrigin origin) override
    {
        if (origin != FromStart)
            ThrowInvalidSeekOrigin();
        m_position = offset;
    }
    int64_t GetPosition() override { return m_position; }

private:
    // A reference to the read-ahead's own reader, which stays valid because the destructor joins
    // the workers before the members go. Each worker's stream keeps its own position.
    const YEntryReadAhead::StoredReader& m_reader;
    int64_t m_position = 0;
};

YEntryReadAhead::WorkerRefusal g_workerRefusal;

} // namespace

YEntryReadAhead::Entry::~Entry()
{
    // Drop lets a worker waiting for room give up the entry. It takes the lock itself, so the held
    // buffer goes back under a separate lock afterwards.
    m_owner.Drop(m_task);
    if (!m_held.empty()) {
        std::lock_guard<std::mutex> lock(m_owner.m_lock);
        m_owner.m_freeBuffers.push_back(std::move(m_held));
    }
}

int32_t YEntryReadAhead::Entry::Next(const uint8_t*& data)
{
    return m_owner.Next(m_task, m_held, data);
}

int64_t YEntryReadAhead::Entry::GetSize() const noexcept
{
    return m_owner.m_tasks[m_task].size;
}

int32_t YEntryReadAhead::DefaultWorkers()
{
    // One processor is left to the caller: 4 give 3 workers, 16 give 4, and 1 gives none. An
    // unknown count is reported as 0 and also gives none.
    const int32_t processors = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, MaxWorkers);
}

void YEntryReadAhead::SetWorkerRefusal(WorkerRefusal refusal)
{
    g_workerRefusal = std::move(refusal);
}

YEntryReadAhead::StoredReader YEntryReadAhead::ConcurrentReaderOf(YLargeResourceLibrary& library)
{
    // Windows (a payload behind its program) down to the stream that holds the bytes; only the
    // exact kinds whose reads are known, not kinds derived from them.
    YStream* stream = library.GetContainer();
    int64_t base = 0;
    int64_t end = std::numeric_limits<int64_t>::max();
    while (stream != nullptr && (typeid(*stream) == typeid(YSizeStream) || typeid(*stream) == typeid(YSfx))) {
        auto* window = static_cast<YSizeStream*>(stream);
        // Both limits are carried into the coordinates of the stream below. A window at 100 of
        // size 50 inside one at 1000 of size 500 gives end 150, then 1150, and base 1100; a read
        // of 100 bytes at offset 20 is then clipped to 30.
        end = std::min(end, window->GetSize()) + window->GetStart();
        base += window->GetStart();
        stream = window->GetSubstream();
    }
    const auto clip = [base, end](int64_t offset, int32_t count) {
        return static_cast<int32_t>(std::clamp<int64_t>(end - base - offset, 0, count));
    };
    if (stream != nullptr && typeid(*stream) == typeid(YStdFileStream)) {
        const auto* file = static_cast<const YStdFileStream*>(stream);
        return [file, base, clip](int64_t offset, void* buffer, int32_t count) {
            return file->ReadAt(base + offset, buffer, clip(offset, count));
        };
    }
    if (stream != nullptr && typeid(*stream) == typeid(YMemoryStream)) {
        auto* memory = static_cast<YMemoryStream*>(stream);
        const YSharedByteBlock block = memory->GetSharedBlock();
        const int64_t size = memory->GetSize();
        return [block, size, base, clip](int64_t offset, void* buffer, int32_t count) {
            const int64_t at = base + offset;
            const int32_t got = static_cast<int32_t>(std::clamp<int64_t>(size - at, 0, clip(offset, count)));
            if (got > 0)
                std::memcpy(buffer, block.GetData() + at, static_cast<size_t>(got));
            return got;
        };
    }
    return StoredReader();
}

YEntryReadAhead::YEntryReadAhead(YLargeResourceLibrary& library, const std::vector<YXmlItem*>& plan,
                                 int32_t workers)
    : m_library(library)
{
    // Leaving early keeps m_tasks empty, so Take gives null for each element and the caller reads
    // it itself.
    if (workers <= 0 || !library.AreFilesCompressed())
        return;
    m_reader = ConcurrentReaderOf(library);
    if (!m_reader)
        return;
    for (YXmlItem* element : plan) {
        Task task;
        try {
            m_library.LocateEntry(*element, task.start, task.size);
        } catch (const YException&) {
            continue; // the caller meets the failure where it opens the entry
        }
        task.element = element;
        // The list is complete before the first worker starts and keeps its size while workers
        // run, so references to its tasks stay valid outside the lock.
        m_tasks.push_back(std::move(task));
    }
    if (m_tasks.empty())
        return;
    // Reserved so that adding a worker never has to reallocate: an exception there would destroy
    // running threads unjoined, which ends the process.
    m_workers.reserve(static_cast<size_t>(workers));
    for (int32_t i = 0; i < workers; ++i) {
        try {
            if (g_workerRefusal && g_workerRefusal(i))
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer workers read less far ahead; the ones started wait until told how far.
            break;
        }
    }
    if (m_workers.empty()) {
        m_tasks.clear();
        return;
    }
    {
        // While m_ahead is 0 no task may start. With 3 workers it becomes 6, so tasks 0 to 5 may
        // start before the first Take.
        std::lock_guard<std::mutex> lock(m_lock);
        m_ahead = TasksAheadPerWorker * m_workers.size();
    }
    m_changed.notify_all();
}

YEntryReadAhead::~YEntryReadAhead()
{
    {
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

std::unique_ptr<YEntryReadAhead::Entry> YEntryReadAhead::Take(const YXmlItem& element)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The search starts at the cursor, so an element planned twice gets its next occurrence on the
    // second call. A miss changes nothing.
    size_t found = m_cursor;
    while (found < m_tasks.size() && m_tasks[found].element != &element)
        ++found;
    if (found == m_tasks.size())
        return nullptr;
    for (size_t skipped = m_cursor; skipped < found; ++skipped) {
        Task& task = m_tasks[skipped];
        task.dropped = true;
        for (Piece& piece : task.pieces)
            m_freeBuffers.push_back(std::move(piece.bytes));
        task.pieces.clear();
    }
    m_cursor = found + 1;
    // Skipped tasks that no worker has claimed are passed over; when the workers are already
    // further on, the index stays.
    m_nextStart = std::max(m_nextStart, found);
    m_changed.notify_all();
    return std::unique_ptr<Entry>(new Entry(*this, found));
}

void YEntryReadAhead::Drop(size_t index)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Task& task = m_tasks[index];
        task.dropped = true;
        for (Piece& piece : task.pieces)
            m_freeBuffers.push_back(std::move(piece.bytes));
        task.pieces.clear();
    }
    m_changed.notify_all();
}

int32_t YEntryReadAhead::Next(size_t index, std::vector<uint8_t>& held, const uint8_t*& data)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!held.empty())
        m_freeBuffers.push_back(std::move(held));
    // A moved-from vector has no promised content; a fresh one makes the empty test reliable on
    // the next call.
    held = std::vector<uint8_t>();
    Task& task = m_tasks[index];
    m_changed.wait(lock, [&task] { return !task.pieces.empty() || task.done; });
    // Waiting pieces go out before the end or a failure is looked at, so an error surfaces only
    // after the content read ahead of it.
    if (task.pieces.empty()) {
        if (task.failure)
            std::rethrow_exception(task.failure);
        return 0;
    }
    Piece piece = std::move(task.pieces.front());
    task.pieces.pop_front();
    lock.unlock();
    // Its worker may be waiting for room.
    m_changed.notify_all();
    held = std::move(piece.bytes);
    data = held.data();
    return piece.count;
}

std::vector<uint8_t> YEntryReadAhead::TakeBuffer()
{
    // Buffers are only moved and never resized, so a pooled one still has its full length; the
    // piece's count tells how much of it is valid.
    if (m_freeBuffers.empty())
        return std::vector<uint8_t>(PieceSize);
    std::vector<uint8_t> buffer = std::move(m_freeBuffers.back());
    m_freeBuffers.pop_back();
    return buffer;
}

void YEntryReadAhead::Work()
{
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] {
                return m_stopping || (m_nextStart < m_tasks.size() && m_nextStart < m_cursor + m_ahead);
            });
            if (m_stopping)
                return;
            // Claimed under the lock, so no two workers get the same task.
            index = m_nextStart++;
            if (m_tasks[index].dropped)
                continue;
        }
        Decompress(m_tasks[index]);
    }
}

void YEntryReadAhead::Decompress(Task& task)
{
    try {
        std::unique_ptr<YLargeResourceLibraryStream> entry =
            m_library.OpenEntryFrom(std::make_unique<StoredBytes>(m_reader), task.start, task.size);
        for (;;) {
            Piece piece;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                // Only this worker adds to the task's queue, so the room found here still exists
                // when the piece is pushed: at most 4 wait.
                m_changed.wait(lock, [this, &task] {
                    return m_stopping || task.dropped || task.pieces.size() < MaxWaitingPieces;
                });
                if (m_stopping || task.dropped)
                    return;
                piece.bytes = TakeBuffer();
            }
            // The reads that the caller's own copy loop would make, one piece each.
            piece.count = entry->Read(piece.bytes.data(), PieceSize);
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (piece.count <= 0) {
                    m_freeBuffers.push_back(std::move(piece.bytes));
                    task.done = true;
                } else if (task.dropped) {
                    // The entry was dropped during the read; the buffer returns to the pool and
                    // the next wait ends the work.
                    m_freeBuffers.push_back(std::move(piece.bytes));
                } else {
                    task.pieces.push_back(std::move(piece));
                }
            }
            m_changed.notify_all();
            // Moving the piece into the queue took its bytes but only copied its count, so the
            // test still holds.
            if (piece.count <= 0)
                return;
        }
    } catch (...) {
        {
            // An exception must not leave the thread function. It is stored together with done,
            // which wakes Next to rethrow it on the caller's thread.
            std::lock_guard<std::mutex> lock(m_lock);
            task.failure = std::current_exception();
            task.done = true;
        }
        m_changed.notify_all();
    }
}
