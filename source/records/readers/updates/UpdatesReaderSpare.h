#pragma once
// The updates reader of the last push read, kept so that the next push fills it again
// rather than making a reader of its own, once nobody else holds it (the table manager
// let it go after applying its rows). A reader that its reader is still holding is left
// to it; the next read gets a new one.
// Any thread: take and keep swap the spare atomically, so that of two reads at once one
// takes the spare and the other makes a reader.
#include "common/Ref.h"
#include "records/readers/updates/TablesUpdatesReader.h"

#include <atomic>

namespace ztg {

class UpdatesReaderSpare
{
public:
    UpdatesReaderSpare() = default;
    UpdatesReaderSpare(const UpdatesReaderSpare &) = delete;
    UpdatesReaderSpare &operator=(const UpdatesReaderSpare &) = delete;
    ~UpdatesReaderSpare();

    /// An empty reader: the spare when nobody else holds it, else a new one.
    Ref<TablesUpdatesReader> take();
    /// reader becomes the spare (with a reference of its own) for the next take.
    void keep(TablesUpdatesReader &reader);

private:
    std::atomic<TablesUpdatesReader *> m_spare{nullptr}; // one reference, when set
};

} // namespace ztg
