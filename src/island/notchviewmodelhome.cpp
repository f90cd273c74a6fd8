/*
 * Carries out the Home panel's quick actions through the platform services held in m_env: a
 * screenshot copied to the clipboard, opening a shortcut app, and a generated password copied to
 * the clipboard. Each action returns early when the service it needs is null.
 */
#include "island/notchviewmodel.h"

#include "core/publish.h"
#include "platform/clipboard.h"
#include "services/clipboardstore.h"
#include "services/systemactions.h"

// The Home panel's quick actions.

void NotchViewModel::takeScreenshot()
{
    if (m_env.platform.screenGrabber && m_env.platform.clipboard)
        takeScreenshotToClipboard(m_env.platform.screenGrabber, m_env.platform.clipboard);
}

void NotchViewModel::openShortcutApp(const QString &bundleIdentifier)
{
    if (!m_env.platform.appLauncher)
        return;
    QString problem;
    // A failed launch is told apart by identifier: the Finder's reads as no file manager, and any
    // other as no web browser. On success the problem stays empty and is still published.
    if (!openApp(bundleIdentifier, m_env.platform.appLauncher))
        problem = bundleIdentifier == QLatin1String("com.apple.finder") ? QStringLiteral("No file manager found")
                                                                         : QStringLiteral("No web browser found");
    publishStatus(this, m_shortcutProblem, problem, m_shortcutProblemRepeats, &NotchViewModel::shortcutProblemChanged,
                  &NotchViewModel::shortcutProblemRepeatsChanged);
}

void NotchViewModel::generatePasswordToClipboard()
{
    // The password is stored even when there is no clipboard to copy it to.
    setGeneratedPassword(generatePassword());
    auto *clipboard = m_env.platform.clipboard;
    if (!clipboard)
        return;
    clipboard->setText(m_generatedPassword);
    // Our own copy: the next poll must not take the password into the history.
    assign(m_clipboard, m_clipboardStore->skipOwnCopy(), &NotchViewModel::clipboardChanged);
}

QString NotchViewModel::quoteOfTheDay() const { return ::quoteOfTheDay(m_clock); }
