/*
 * Decodes a recording into signed 16-bit mono samples at Rate through ffmpeg, then measures
 * loudness. levelDb() gives the RMS level of a span in dB relative to full scale. quiets() walks
 * the sound in 10 ms windows and collects runs below -40 dB that last at least 3 windows.
 * leadingQuiet() and trailingQuiet() read the first and the last of those runs.
 */
#include "support/takesound.h"

#include <QProcess>
#include <algorithm>
#include <cmath>

namespace {
// A hundredth of Rate samples is 10 ms of sound.
constexpr int Window = TakeSound::Rate / 100;
constexpr double QuietDb = -40;
} // namespace

TakeSound TakeSound::decode(const QString &path)
{
    TakeSound sound;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar",
                                            QString::number(Rate), "-"});
    // Any failure, including a time-out, gives an empty sound; every measure then reads it as
    // silence.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return sound;
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    // An odd trailing byte, half a sample, is dropped.
    sound.m_samples.resize(raw.size() / 2);
    std::copy_n(reinterpret_cast<const qint16 *>(raw.constData()), sound.m_samples.size(), sound.m_samples.data());
    return sound;
}

double TakeSound::levelDb(double from, double to) const
{
    // Both ends are clamped to the samples and b is kept at least a, so a span out of range or
    // reversed is empty and reads -160.
    const qsizetype a = std::clamp<qsizetype>(qsizetype(from * Rate), 0, m_samples.size());
    const qsizetype b = std::clamp<qsizetype>(qsizetype(to * Rate), a, m_samples.size());
    if (b == a)
        return -160;
    double sum = 0;
    for (qsizetype i = a; i < b; ++i)
        sum += double(m_samples[i]) * m_samples[i];
    // Dividing by 32768 puts full scale at 0 dB; an RMS of 0.01 of full scale gives -40 dB.
    const double rms = std::sqrt(sum / double(b - a)) / 32768.0;
    return rms <= 1e-8 ? -160 : 20 * std::log10(rms);
}

QList<TakeSound::Quiet> TakeSound::quiets() const
{
    QList<Quiet> out;
    const qsizetype windows = m_samples.size() / Window;
    qsizetype runStart = -1;
    auto close = [&](qsizetype end) {
        // Runs shorter than 3 windows, 30 ms, are not reported.
        if (runStart >= 0 && end - runStart >= 3)
            out.append({double(runStart * Window) / Rate, double(end * Window) / Rate});
        runStart = -1;
    };
    for (qsizetype w = 0; w < windows; ++w) {
        const double t = double(w * Window) / Rate;
        const bool quiet = levelDb(t, t + double(Window) / Rate) < QuietDb;
        if (quiet && runStart < 0)
            runStart = w;
        else if (!quiet)
            close(w);
    }
    // A quiet run to the last whole window takes in the samples after it.
    if (runStart >= 0) {
        const qsizetype before = out.size();
        close(windows);
        if (out.size() > before)
            out.last().to = seconds();
    }
    return out;
}

double TakeSound::leadingQuiet() const
{
    const QList<Quiet> q = quiets();
    return !q.isEmpty() && q.first().from == 0 ? q.first().to : 0;
}

double TakeSound::trailingQuiet() const
{
    const QList<Quiet> q = quiets();
    // The small tolerance covers rounding in the window times.
    return !q.isEmpty() && q.last().to >= seconds() - 0.0001 ? seconds() - q.last().from : 0;
}
