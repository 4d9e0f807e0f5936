/*
 * Keeps one process-wide watch pointer in an atomic, so a load on any thread can read it. With
 * none set, current() hands out a default watch whose hooks do nothing and whose parse only calls
 * parseRecords.
 */
#include "records/DirectoryLoadWatch.h"

#include "records/DirectoryLoader.h"

#include <atomic>

namespace {

DirectoryLoadWatch s_none;
std::atomic<DirectoryLoadWatch *> s_watch = nullptr;

} // namespace

bool DirectoryLoadWatch::parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink)
{
    return DirectoryLoader::parseRecords(output, node, sink);
}

DirectoryLoadWatch &DirectoryLoadWatch::current()
{
    DirectoryLoadWatch *const watch = s_watch.load();
    return watch ? *watch : s_none;
}

void DirectoryLoadWatch::set(DirectoryLoadWatch *watch)
{
    s_watch.store(watch);
}
