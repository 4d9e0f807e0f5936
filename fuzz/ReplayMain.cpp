// The ordinary build's main for a fuzz target: runs every file named on the
// command line (or found in a folder named there) through the target once,
// so that inputs that once crashed stay regression cases under CTest. A
// file whose name ends in ".qz" holds its input compressed by qCompress(),
// so that a large input of a few repeated bytes stays small in the sources.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int replay(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const bool compressed = path.endsWith(QLatin1String(".qz"));
    const QByteArray bytes = compressed ? qUncompress(file.readAll()) : file.readAll();
    if (compressed && bytes.isEmpty()) {
        std::fprintf(stderr, "cannot uncompress %s\n", qPrintable(path));
        return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    std::printf("ran %s (%lld bytes)\n", qPrintable(path), qlonglong(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const QString given = QFile::decodeName(argv[i]);
        if (!QFileInfo(given).isDir()) {
            failures += replay(given);
            continue;
        }
        QDirIterator files(given, QDir::Files | QDir::Hidden);
        while (files.hasNext())
            failures += replay(files.next());
    }
    return failures == 0 ? 0 : 1;
}
