/*
 * Converts a recording to MP3 by running the located ffmpeg tool through the process runner, and
 * picks cleaned, free file names in the export folder. convert() makes up to two ffmpeg runs: the
 * first forces libmp3lame at quality 4, and the second lets ffmpeg choose the encoder. Each run
 * writes to a part file, which PartFile::publish moves onto the output name on success. Each path
 * ends in one call to done, and a failure removes the part.
 */
#include "media/mp3exporter.h"

#include "core/partfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Mp3Exporter::Mp3Exporter(platform::IToolLocator &tools, platform::IProcessRunner &runner, const QString &folder,
                         int timeoutMs)
    : m_tools(tools)
    , m_runner(runner)
    , m_folder(folder)
    , m_timeoutMs(timeoutMs)
{
}

QString Mp3Exporter::cleanName(const QString &name)
{
    // For example, " Call 10/3: notes " becomes "Call 10-3- notes".
    QString clean = name.trimmed();
    clean.replace(QLatin1Char('/'), QLatin1Char('-'));
    clean.replace(QLatin1Char(':'), QLatin1Char('-'));
    return clean.isEmpty() ? QStringLiteral("Voice memo") : clean;
}

QString Mp3Exporter::ffmpegPath() const
{
    return m_tools.find(QStringLiteral("ffmpeg"));
}

QString Mp3Exporter::reserveDestination(const QString &base, const QString &ext) const
{
    // The folder is created first so its writability can be checked. The free path is found even
    // then, and discarded if the folder is not writable.
    QDir().mkpath(m_folder);
    const QString path = PartFile::freePath(m_folder, base, ext);
    return QFileInfo(m_folder).isWritable() ? path : QString();
}

void Mp3Exporter::convert(const QString &input, const QString &output, std::function<void(bool)> done)
{
    const QString tool = ffmpegPath();
    // ffmpeg writes a part beside output, which takes output's name only
    // once converted.
    const QString part = PartFile::pathFor(output);
    // The partial part is removed before failure is reported, so a failed conversion leaves no
    // part behind.
    auto fail = [part, done] {
        QFile::remove(part);
        done(false);
    };
    if (tool.isEmpty()) {
        fail();
        return;
    }
    auto finish = [part, output, fail, done](const platform::ProcessResult &result, const std::function<void()> &next) {
        // A zero exit that leaves an empty or missing part still counts as failure and falls to
        // next: the second try after the first run, or the final fail after the second.
        if (result.status != 0 || QFileInfo(part).size() == 0) {
            next();
            return;
        }
        if (PartFile::publish(part, output))
            done(true);
        else
            fail(); // the name was taken meanwhile, or the folder refused it
    };
    // The part's name says nothing of its format: it is named to ffmpeg.
    const QStringList format = {QStringLiteral("-f"), QStringLiteral("mp3"), part};
    // The runner is captured by pointer and the other values by copy, since this may run after
    // convert() has returned.
    auto secondTry = [runner = &m_runner, timeoutMs = m_timeoutMs, tool, input, format, finish, fail] {
        runner->run(tool, QStringList{QStringLiteral("-y"), QStringLiteral("-i"), input} + format, timeoutMs,
                    [finish, fail](const platform::ProcessResult &result) { finish(result, fail); });
    };
    // The first run names the encoder. -y lets ffmpeg overwrite an existing part file without
    // asking.
    m_runner.run(tool,
                 QStringList{QStringLiteral("-y"), QStringLiteral("-i"), input, QStringLiteral("-codec:a"),
                             QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("4")}
                     + format,
                 m_timeoutMs, [finish, secondTry](const platform::ProcessResult &result) { finish(result, secondTry); });
}
