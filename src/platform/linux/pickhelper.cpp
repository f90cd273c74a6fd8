// pavlet-pick: the file dialog of the zip card, in a process of its own, so
// that the island itself never loads Qt's widgets.
//
//   pavlet-pick LABEL [WINDOW [X,Y,WIDTH,HEIGHT]]
//
// Shows the dialog that chooses files and folders to zip, its confirm
// button saying LABEL, kept over the X window WINDOW when given; with that
// window's frame it opens under it, inside the screen's work area, also
// where no window manager places it. Prints "shown" once it is up,
// then "picked" and one encoded URL a line, or "cancelled". A line "raise"
// on standard input brings the dialog forward; the end of standard input
// (the island is gone) cancels it.

#include "platform/linux/accessibilitybusfollower.h"
#include "platform/linux/filesandfoldersdialog.h"
#include "platform/linux/x11clipboardreader.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <memory>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The frame "X,Y,WIDTH,HEIGHT"; an invalid one when it is not that.
QRect frameFrom(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Centred under the island, and wholly inside the work area of its screen:
// moved up over the island only as far as the area makes it.
void placeUnder(QWidget &dialog, const QRect &island)
{
    QScreen *screen = QGuiApplication::screenAt(island.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Room for a window manager's title bar and edges.
    constexpr int margin = 8;
    constexpr int titleRoom = 32;
    const QRect area = screen->availableGeometry().adjusted(margin, margin, -margin, -margin - titleRoom);
    const QSize size = dialog.size().boundedTo(area.size());
    dialog.resize(size);
    const int x = std::clamp(island.center().x() - size.width() / 2, area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(island.bottom() + 1 + margin, area.top(), area.bottom() + 1 - size.height());
    dialog.move(x, y);
}

// Pastes into a line field through a reader of its own, which never waits
// for the clipboard's owner on the main thread: Qt's own paste asks the owner
// itself and waits however long it takes, the whole dialog frozen meanwhile.
// Takes over the paste keys (Ctrl+V, Shift+Insert), the middle button's
// paste of the selection and the field's right-click menu, whose Paste
// would go the same way (Qt's own menu even reads the clipboard to decide
// whether Paste is offered, so merely opening it froze the dialog). A
// paste that cannot be read, or that is more than the field takes, puts
// nothing in and says so under the field.
class BoundedPaste : public QObject {
public:
    explicit BoundedPaste(platform::FilesAndFoldersDialog &dialog)
        : m_dialog(dialog), m_field(dialog.locationField())
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return; // Qt's own paste, where the X clipboard is not there
        m_field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || m_field->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            read(m_clipboard, "CLIPBOARD");
            return true;
        }
        const bool press = event->type() == QEvent::MouseButtonPress;
        if ((press || event->type() == QEvent::MouseButtonRelease)
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (!clipboard || !clipboard->supportsSelection())
                return false;
            // The text goes where the button went down; the release is where
            // the field itself would paste.
            if (press) {
                m_field->setFocus(Qt::MouseFocusReason);
                m_field->setCursorPosition(m_field->cursorPositionAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
                read(m_selection, "PRIMARY");
            }
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    // The field's own menu, with its usual entries in their usual order,
    // none of which asks the clipboard's owner anything. Paste is offered
    // whenever the field can be typed into; a clipboard without text then
    // puts nothing in.
    void showMenu(const QPoint &at)
    {
        auto *menu = new QMenu(m_field);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool chosen = m_field->hasSelectedText() && m_field->echoMode() == QLineEdit::Normal;
        const auto add = [menu](const char *text, QKeySequence::StandardKey keys, bool enabled, auto act) {
            const QString shortcut = QKeySequence(keys).toString(QKeySequence::NativeText);
            QAction *action = menu->addAction(QLineEdit::tr(text) + (shortcut.isEmpty() ? QString() : u'\t' + shortcut));
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, menu, act);
        };
        add("&Undo", QKeySequence::Undo, m_field->isUndoAvailable(), [this] { m_field->undo(); });
        add("&Redo", QKeySequence::Redo, m_field->isRedoAvailable(), [this] { m_field->redo(); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, chosen, [this] { m_field->cut(); });
        add("&Copy", QKeySequence::Copy, chosen, [this] { m_field->copy(); });
        add("&Paste", QKeySequence::Paste, true, [this] { read(m_clipboard, "CLIPBOARD"); });
        add("Delete", QKeySequence::UnknownKey, m_field->hasSelectedText(), [this] { m_field->del(); });
        menu->addSeparator();
        add("Select All", QKeySequence::SelectAll, !m_field->text().isEmpty(), [this] { m_field->selectAll(); });
        menu->popup(at);
    }

    void read(std::unique_ptr<platform::X11ClipboardReader> &reader, const QByteArray &selection)
    {
        if (!reader) {
            reader = std::make_unique<platform::X11ClipboardReader>(
                [this](quint64 serial, platform::X11ClipboardReader::Content content) {
                    // Back on the main thread; the readers end before this object.
                    QMetaObject::invokeMethod(
                        this,
                        [this, serial, content = std::move(content)] {
                            if (serial == m_serial)
                                put(content);
                        },
                        Qt::QueuedConnection);
                },
                platform::X11ClipboardReader::Source{selection, true});
        }
        // The latest paste asked for is the one put in.
        reader->request(++m_serial);
    }

    void put(const platform::X11ClipboardReader::Content &content)
    {
        if (content.failed) {
            m_dialog.sayUnderLocation(QStringLiteral("Couldn't read the clipboard"));
            return;
        }
        const int room = m_field->maxLength() - (m_field->text().size() - m_field->selectedText().size());
        if (content.textTooLong || (content.text && content.text->size() > room)) {
            m_dialog.sayUnderLocation(QStringLiteral("Clipboard text is too large"));
            return;
        }
        if (content.text && !content.text->isEmpty())
            m_field->insert(*content.text);
    }

    platform::FilesAndFoldersDialog &m_dialog;
    QLineEdit *m_field;
    quint64 m_serial = 0;
    std::unique_ptr<platform::X11ClipboardReader> m_clipboard;
    std::unique_ptr<platform::X11ClipboardReader> m_selection;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pavlet-pick"));
    QApplication::setDesktopFileName(QStringLiteral("pavlet"));
    // A screen reader reads the dialog's fields as it reads the island's.
    platform::AccessibilityBusFollower accessibility;
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: pavlet-pick LABEL [WINDOW [X,Y,WIDTH,HEIGHT]]\n", stderr);
        return 2;
    }

    platform::FilesAndFoldersDialog dialog(args.at(1));
    BoundedPaste paste(dialog);
    dialog.setWindowTitle(QStringLiteral("Choose Files to Zip"));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    bool ok = false;
    const WId above = args.value(2).toULongLong(&ok);
    std::unique_ptr<QWindow> owner;
    if (ok && above) {
        owner.reset(QWindow::fromWinId(above));
        dialog.winId(); // the native window, so that it can name its owner
        dialog.windowHandle()->setTransientParent(owner.get());
    }
    if (const QRect island = frameFrom(args.value(3)); island.isValid())
        placeUnder(dialog, island);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &dialog, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            dialog.reject();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "raise") {
                dialog.raise();
                dialog.activateWindow();
            }
        }
    });

    QObject::connect(&dialog, &QDialog::finished, &app, [&](int result) {
        if (result == QDialog::Accepted) {
            say("picked");
            for (const QUrl &url : std::as_const(dialog.chosen))
                say(url.toEncoded());
        } else {
            say("cancelled");
        }
        // exit(), not quit(), which a window may turn down.
        QCoreApplication::exit(0);
    });
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    say("shown");
    return app.exec();
}
