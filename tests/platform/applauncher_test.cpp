#include "platform/linux/desktopapplauncher.h"
#include "support/pavlettest.h"

#include <QDir>
#include <QFile>

namespace {

class AppLauncherTest : public PavletTest {
protected:
    void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    platform::DesktopAppLauncher launcher()
    {
        platform::DesktopAppLauncher::Options o;
        o.openUrl = [this](const QUrl &url) {
            urls << url;
            return true;
        };
        o.startProgram = [this](const QString &program, const QStringList &args) {
            started << (QStringList{program} + args);
            return true;
        };
        o.mimeappsDirs = {tempPath("config"), tempPath("data/applications")};
        o.dataDirs = {tempPath("data")};
        o.homePath = "/home/someone";
        return platform::DesktopAppLauncher(o);
    }
    QList<QUrl> urls;
    QList<QStringList> started;
};

TEST_F(AppLauncherTest, MapsFinderAndSafariToTheirLinuxCounterparts)
{
    write(tempPath("config/mimeapps.list"), "[Added Associations]\nx-scheme-handler/https=other.desktop;\n"
                                            "[Default Applications]\nx-scheme-handler/https=missing.desktop;web.desktop;\n");
    write(tempPath("data/applications/web.desktop"),
          "[Desktop Entry]\nType=Application\nName=Web\nExec=\"/opt/web browser/web\" --new-window %U\n"
          "[Desktop Action private]\nExec=/opt/web --private %U\n");
    auto l = launcher();
    // No program for folders: the desktop's opener is not asked, since it
    // would say it handed the folder on.
    EXPECT_FALSE(l.openApplication("com.apple.finder"));
    EXPECT_TRUE(l.openApplication("com.apple.Safari"));
    EXPECT_EQ(started, (QList<QStringList>{{"/opt/web browser/web", "--new-window"}}));
    EXPECT_FALSE(l.openApplication("com.apple.findmy"));
    EXPECT_FALSE(l.openApplication("com.example.unknown"));
    // An address or a file nothing on the desktop takes is not handed on;
    // a file is, once a program takes its type or one it is a kind of.
    EXPECT_FALSE(l.openUrl(QUrl("findmy://")));
    EXPECT_FALSE(l.openUrl(QUrl::fromLocalFile(tempPath("Downloads/Pavlet.dmg"))));
    EXPECT_EQ(urls, QList<QUrl>{});
    write(tempPath("config/mimeapps.list"), "[Default Applications]\napplication/octet-stream=web.desktop\n");
    EXPECT_TRUE(l.openUrl(QUrl::fromLocalFile(tempPath("Downloads/Pavlet.dmg"))));
    EXPECT_EQ(urls, QList<QUrl>{QUrl::fromLocalFile(tempPath("Downloads/Pavlet.dmg"))});
}

// A fresh profile chose no defaults: the programs installed for folders and
// web addresses, as the desktop database lists them, open at the first press.
TEST_F(AppLauncherTest, WithoutChosenDefaultsTheInstalledFileManagerAndBrowserOpen)
{
    write(tempPath("data/applications/mimeinfo.cache"),
          "[MIME Cache]\ninode/directory=gone.desktop;files.desktop;\nx-scheme-handler/http=web.desktop;\n"
          "x-scheme-handler/findmy=finder.desktop;\n");
    write(tempPath("data/applications/files.desktop"), "[Desktop Entry]\nExec=/usr/bin/files --new-window %U\n");
    write(tempPath("data/applications/web.desktop"), "[Desktop Entry]\nExec=/usr/bin/web %u\n");
    write(tempPath("data/applications/finder.desktop"), "[Desktop Entry]\nExec=/usr/bin/finder %u\n");
    auto l = launcher();
    EXPECT_TRUE(l.openApplication("com.apple.finder"));
    EXPECT_TRUE(l.openApplication("com.apple.Safari"));
    EXPECT_EQ(started, (QList<QStringList>{{"/usr/bin/files", "--new-window", "file:///home/someone"},
                                           {"/usr/bin/web"}}));
    EXPECT_TRUE(l.openUrl(QUrl("findmy://")));
    EXPECT_EQ(urls, QList<QUrl>{QUrl("findmy://")});
}

} // namespace
