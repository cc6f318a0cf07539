// Every round of window events is a counted wait: it runs through the event pump, which marks
// it, so that no pass of the main loop and no device work starts inside it unseen.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace pelm::test {
namespace {

TEST(EventPump, NoRoundOfWindowEventsOutsideThePump) {
    const QDir src(QStringLiteral(PELM_TEST_SOURCE_DIR "/../src"));
    ASSERT_TRUE(src.exists(QStringLiteral("base/EventPump.cpp")));
    // The pump, and the link's wait for a reply: a counted wait of its own that sleeps in the
    // event dispatcher until the reply or its time comes.
    const QStringList pump{QStringLiteral("base/EventPump.h"), QStringLiteral("base/EventPump.cpp"),
                           QStringLiteral("base/SignalWait.cpp")};
    const QRegularExpression call(QStringLiteral(R"(processEvents\s*\()"));
    const QRegularExpression counted(QStringLiteral(R"(eventPump\(\)\s*\.\s*$)"));
    QStringList direct;
    int files = 0;
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = src.relativeFilePath(path);
        ++files;
        if (pump.contains(name)) {
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            for (auto m = call.globalMatch(line); m.hasNext();) {
                const QString before = line.left(m.next().capturedStart());
                if (!counted.match(before).hasMatch()) {
                    direct << name + QLatin1Char(':') + QString::number(i + 1) +
                                  QStringLiteral(": ") + line.trimmed();
                }
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(direct.isEmpty()) << direct.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pelm::test
