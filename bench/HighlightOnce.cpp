// Reads a file and colours it once with the code highlighter in the named grammar, as a fresh
// process: what the code highlighter benchmark times beside GNU source-highlight on the same file.
#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tarvo-highlight-once FILE GRAMMAR\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString code = QString::fromUtf8(file.readAll());
    const QString grammar = QString::fromLocal8Bit(argv[2]);
    return CodeHighlighter::runs(code, QStringView(grammar)).empty() ? 1 : 0;
}
