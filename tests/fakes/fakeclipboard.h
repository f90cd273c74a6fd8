/*
 * Keeps the clipboard in memory: setText, setImage and copy each bump the change count, setImage
 * drops any text, and whenRead callbacks made while readState is reading wait in a queue until the
 * test calls read().
 */
#pragma once

#include "platform/clipboard.h"

#include <utility>
#include <vector>

class FakeClipboard final : public platform::IClipboard {
public:
    int count = 0;
    std::optional<QString> content;
    QImage image;
    QByteArray png;
    bool imageTooBig = false;
    int textReads = 0;
    QList<QUrl> files;
    QByteArray list;
    ReadState state = ReadState::ready;
    bool tooLarge = false;
    std::vector<std::function<void()>> waiting;

    int changeCount() override { return count; }
    std::optional<QString> text() override
    {
        // Counts every read, including ones that find no text.
        ++textReads;
        return content;
    }
    void setText(const QString &text) override
    {
        content = text;
        ++count;
    }
    void setImage(const QImage &img) override
    {
        image = img;
        content.reset();
        ++count;
    }
    QList<QUrl> fileUrls() override { return files; }
    QByteArray fileList() override { return list; }
    QImage readImage() override { return image; }
    QByteArray imagePng() override { return png; }
    bool imageTooLarge() override { return imageTooBig; }
    ReadState readState() override { return state; }
    bool textTooLarge() override { return tooLarge; }
    void whenRead(std::function<void()> then) override
    {
        // Only a read under way defers the callback; any other state runs it at once.
        if (state == ReadState::reading)
            waiting.push_back(std::move(then));
        else
            then();
    }
    // The read under way ends in state.
    void read(ReadState ended)
    {
        state = ended;
        // The queue is swapped out before running, so a callback that asks again goes by the new
        // state: it runs at once unless ended is still reading.
        for (auto &then : std::exchange(waiting, {}))
            then();
    }
    // Another program copies something.
    void copy(const std::optional<QString> &text)
    {
        content = text;
        ++count;
    }
};
