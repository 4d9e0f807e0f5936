#pragma once

class QByteArray;
struct DirectoryNode;
namespace DirectoryLoader {
class RecordSink;
}

// Looks on at the directory loads: the benchmarks time the parts of a load
// with it inside that same load (a part timed in a load of its own is another
// run, which a busy machine slows unlike the first). The watch of the loads
// when none is set only parses.
class DirectoryLoadWatch
{
public:
    virtual ~DirectoryLoadWatch() = default;

    // On the thread that asked for the load: its first and its last step.
    virtual void loadStarted() {}
    virtual void loadEnded() {}
    // On the thread that reads the tool's output: parses it into sink
    // (DirectoryLoader::parseRecords), or into a sink of its own that passes
    // every call on to that one.
    virtual bool parse(const QByteArray &output, const DirectoryNode &node, DirectoryLoader::RecordSink &sink);

    // The watch of a load starting now.
    static DirectoryLoadWatch &current();
    // Watches the loads started from now on with watch, which outlives them;
    // null: none.
    static void set(DirectoryLoadWatch *watch);
};
