#pragma once

#include "platform/processrunner.h"

#include <QString>
#include <QStringList>
#include <functional>

// Conversion of a recording to MP3 with the ffmpeg tool, into a folder
// (Downloads).
class Mp3Exporter {
public:
    // Generous: a long memo converts in seconds; only a hung tool takes this.
    static constexpr int DefaultTimeoutMs = 10 * 60 * 1000;

    Mp3Exporter(platform::IToolLocator &tools, platform::IProcessRunner &runner, const QString &folder,
                int timeoutMs = DefaultTimeoutMs);

    // The memo's name as a file name: trimmed, "/" and ":" as "-", "Voice
    // memo" when nothing is left.
    static QString cleanName(const QString &name);
    // Where ffmpeg is; empty when there is none.
    QString ffmpegPath() const;
    // The first free name of "<base>.<ext>", "<base> 2.<ext>", "<base>
    // 3.<ext>"… in the folder; a base too long for a file name is shortened.
    // Empty when none is free or the folder takes no new files.
    QString reserveDestination(const QString &base, const QString &ext) const;
    // Converts input into output, first with the MP3 encoder named, then
    // with ffmpeg's own choice. The conversion goes to a part beside output,
    // which takes output's name only once whole, and never over a file made
    // there meanwhile. done runs once; on failure nothing is left.
    void convert(const QString &input, const QString &output, std::function<void(bool)> done);

    QString folder() const { return m_folder; }

private:
    platform::IToolLocator &m_tools;
    platform::IProcessRunner &m_runner;
    QString m_folder;
    int m_timeoutMs;
};
