#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The dialog's listing of a folder: one row an entry, its icon and name at
// the left and its size and date in columns at the right under a header,
// as a table shows them. A screen reader meets a list whose rows are list
// items, each read as the line shows it (the model's accessible text), with
// its selected state, which a tree of cells does not give. That state is
// also each row's description, kept in the model, which a reader says after
// the row as the keys reach it: a reader hears no other way whether a row
// the keys move to is chosen. One chosen or let go where it stands
// (Ctrl+Space) the reader says from the row's state.
class EntryListView final : public QListView {
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn };
    static constexpr int SizeRole = Qt::UserRole + 3; // the size as shown
    static constexpr int ModifiedRole = Qt::UserRole + 4; // the date as shown

    explicit EntryListView(QWidget *parent)
        : QListView(parent)
        , m_columns(new QStandardItemModel(0, 3, this))
        , m_header(new QHeaderView(Qt::Horizontal, this))
    {
        m_columns->setHorizontalHeaderLabels(
            {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date Modified")});
        m_header->setModel(m_columns);
        m_header->setSectionsClickable(false);
        m_header->setFocusPolicy(Qt::NoFocus);
        m_header->setSectionResizeMode(QHeaderView::Fixed);
        m_header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        m_header->setStretchLastSection(false);
        setItemDelegate(new RowDelegate(m_header, this));
        setUniformItemSizes(true);
        // Long names are cut short in their column; nothing scrolls sideways.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // Sizes the size and date columns to what the rows show.
    void fitColumns()
    {
        const int room = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1)
                         + 2 * fontMetrics().averageCharWidth();
        for (const int column : {SizeColumn, ModifiedColumn}) {
            const int role = column == SizeColumn ? SizeRole : ModifiedRole;
            int widest = 0;
            for (int row = 0; row < model()->rowCount(); ++row)
                widest = std::max(widest, fontMetrics().horizontalAdvance(model()->index(row, 0).data(role).toString()));
            m_header->resizeSection(column, std::max(m_header->sectionSizeHint(column), widest + room));
        }
    }

    static QString selectedState(bool selected)
    {
        return selected ? QStringLiteral("selected") : QStringLiteral("not selected");
    }

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        QListView::selectionChanged(selected, deselected);
        for (const auto &[rows, state] : {std::pair{&selected, true}, std::pair{&deselected, false}}) {
            for (const QModelIndex &row : rows->indexes())
                model()->setData(row, selectedState(state), Qt::AccessibleDescriptionRole);
        }
    }

    // The header sits over the rows, as wide as they are.
    void updateGeometries() override
    {
        const int height = m_header->sizeHint().height();
        setViewportMargins(0, height, 0, 0);
        const QRect rows = viewport()->geometry();
        m_header->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
        QListView::updateGeometries();
    }

private:
    // Draws a row's name, size and date in the header's columns, the row
    // chosen as a whole.
    class RowDelegate final : public QStyledItemDelegate {
    public:
        RowDelegate(const QHeaderView *header, QObject *parent) : QStyledItemDelegate(parent), m_header(header) {}

        QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            // As wide as the view shows it, however long the name.
            return {1, QStyledItemDelegate::sizeHint(option, index).height()};
        }

        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            QStyleOptionViewItem row = option;
            initStyleOption(&row, index);
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            for (const int column : {NameColumn, SizeColumn, ModifiedColumn}) {
                QStyleOptionViewItem cell = row;
                cell.rect = QRect(option.rect.left() + m_header->sectionViewportPosition(column), option.rect.top(),
                                  m_header->sectionSize(column), option.rect.height());
                cell.viewItemPosition = column == NameColumn  ? QStyleOptionViewItem::Beginning
                                        : column == SizeColumn ? QStyleOptionViewItem::Middle
                                                               : QStyleOptionViewItem::End;
                if (column != NameColumn) {
                    cell.text = index.data(column == SizeColumn ? SizeRole : ModifiedRole).toString();
                    cell.icon = QIcon();
                    cell.features &= ~QStyleOptionViewItem::HasDecoration;
                    cell.displayAlignment = (column == SizeColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                    // The focus frame goes round the name, as the keys' place.
                    cell.state &= ~QStyle::State_HasFocus;
                }
                style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            }
        }

    private:
        const QHeaderView *m_header;
    };

    QStandardItemModel *m_columns;
    QHeaderView *m_header;
};

// A dialog that chooses files and folders together, several at once. Qt's
// own file dialog chooses either files or one folder, and its folder
// listing leaves out names that are not UTF-8: this one reads folders as
// the file system's bytes and answers addresses that hold those bytes.
//
// Its confirm button always confirms: it takes exactly the selected
// entries, and does nothing while none is. A folder opens on a double
// click, or when its path is typed into the location field and confirmed
// with Return there; an existing file typed there is chosen. A typed path
// that does not exist or cannot be opened is said so under the field, and
// to a screen reader as it shows.
class FilesAndFoldersDialog final : public QDialog {
public:
    static constexpr int PathRole = Qt::UserRole + 1; // the entry's path, as bytes
    static constexpr int FolderRole = Qt::UserRole + 2;

    explicit FilesAndFoldersDialog(const QString &confirmLabel = QStringLiteral("Zip"))
    {
        auto *up = new QToolButton(this);
        up->setObjectName(QStringLiteral("upButton"));
        up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
        up->setToolTip(QStringLiteral("Enclosing Folder"));
        up->setAccessibleName(up->toolTip());
        connect(up, &QToolButton::clicked, this, [this] { openFolder(parentOf(m_folder)); });
        auto *upKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
        connect(upKey, &QShortcut::activated, this, [this] { openFolder(parentOf(m_folder)); });

        m_location = new QLineEdit(this);
        m_location->setObjectName(QStringLiteral("location"));
        m_location->setAccessibleName(QStringLiteral("Location"));
        m_location->installEventFilter(this);
        connect(m_location, &QLineEdit::textEdited, this, [this] {
            m_typed = true;
            m_problem->hide();
        });
        m_problem = new QLabel(this);
        m_problem->setObjectName(QStringLiteral("problem"));
        // A notification to a reader, which says it each time it shows while
        // the keys stay in the field.
        static const bool announced = (QAccessible::installFactory(&problemAccessible), true);
        Q_UNUSED(announced);
        m_problem->setTextFormat(Qt::PlainText);
        m_problem->hide();

        m_view = new EntryListView(this);
        m_view->setObjectName(QStringLiteral("entries"));
        m_view->setModel(&m_model);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->installEventFilter(this);
        // A screen reader names the list, and reads a row as the keys reach it.
        m_view->setAccessibleName(QStringLiteral("Files and folders"));
        connect(m_view, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.data(FolderRole).toBool())
                openFolder(index.data(PathRole).toByteArray());
        });

        auto *buttons = new QDialogButtonBox(this);
        m_confirm = buttons->addButton(confirmLabel, QDialogButtonBox::AcceptRole);
        m_confirm->setObjectName(QStringLiteral("confirm"));
        m_confirm->setDefault(true);
        buttons->addButton(QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &FilesAndFoldersDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &FilesAndFoldersDialog::reject);
        connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { m_confirm->setEnabled(m_view->selectionModel()->hasSelection()); });
        m_confirm->setEnabled(false);

        auto *top = new QHBoxLayout;
        top->addWidget(up);
        top->addWidget(m_location, 1);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(m_problem);
        layout->addWidget(m_view, 1);
        layout->addWidget(buttons);
        resize(720, 460);

        if (!openFolder(QFile::encodeName(QDir::homePath())))
            openFolder("/");
        m_location->setFocus();
    }

    // What the user chose, once accepted: one local file address each,
    // percent-encoding the path's bytes.
    QList<QUrl> chosen;

    QByteArray folder() const { return m_folder; }
    // Shows the folder at path (the file system's bytes); false when it
    // cannot be read.
    bool openFolder(const QByteArray &path)
    {
        QByteArray clean = QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
        DIR *dir = ::opendir(clean.constData());
        if (!dir)
            return false;
        struct Entry {
            QByteArray name;
            QString shown;
            struct stat st;
            bool folder;
        };
        QList<Entry> entries;
        const QByteArray prefix = clean.endsWith('/') ? clean : clean + '/';
        while (const dirent *child = ::readdir(dir)) {
            Entry entry{QByteArray(child->d_name), {}, {}, false};
            // Hidden entries stay hidden, as in the desktop's file manager.
            if (entry.name.startsWith('.'))
                continue;
            struct stat st;
            if (::lstat((prefix + entry.name).constData(), &entry.st) != 0)
                continue;
            // A link to a folder opens like one, and is chosen as the link.
            entry.folder = ::stat((prefix + entry.name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
            entry.shown = QFile::decodeName(entry.name);
            entries.append(entry);
        }
        ::closedir(dir);
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
            if (a.folder != b.folder)
                return a.folder;
            const int order = collator.compare(a.shown, b.shown);
            return order != 0 ? order < 0 : a.name < b.name;
        });

        m_model.clear();
        const QFileIconProvider icons;
        const QLocale locale;
        for (const Entry &entry : std::as_const(entries)) {
            auto *name = new QStandardItem(icons.icon(entry.folder ? QFileIconProvider::Folder : QFileIconProvider::File),
                                           entry.shown);
            name->setData(prefix + entry.name, PathRole);
            name->setData(entry.folder, FolderRole);
            const QString size = entry.folder ? QString() : locale.formattedDataSize(entry.st.st_size);
            name->setData(size, EntryListView::SizeRole);
            const QString modified =
                locale.toString(QDateTime::fromSecsSinceEpoch(entry.st.st_mtim.tv_sec), QLocale::ShortFormat);
            name->setData(modified, EntryListView::ModifiedRole);
            // A reader hears the row as it shows, the icon's folder in words.
            const QString what = entry.folder ? QStringLiteral("folder") : size;
            name->setData(QStringList{entry.shown, what, modified}.join(QStringLiteral(", ")), Qt::AccessibleTextRole);
            name->setData(EntryListView::selectedState(false), Qt::AccessibleDescriptionRole);
            m_model.appendRow(name);
        }
        m_view->fitColumns();
        // The keys land on the first row, chosen only once the user picks it.
        if (m_model.rowCount() > 0)
            m_view->selectionModel()->setCurrentIndex(m_model.index(0, 0), QItemSelectionModel::NoUpdate);
        m_folder = clean;
        m_problem->hide();
        showLocation();
        m_confirm->setEnabled(false);
        return true;
    }

    // The row of the entry named so in the folder shown, or -1.
    int rowOf(const QByteArray &name) const
    {
        const QByteArray path = (m_folder.endsWith('/') ? m_folder : m_folder + '/') + name;
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.item(row)->data(PathRole).toByteArray() == path)
                return row;
        }
        return -1;
    }

    QPushButton *confirmButton() const { return m_confirm; }
    QLineEdit *locationField() const { return m_location; }
    // Says text under the location field until it is typed into.
    void sayUnderLocation(const QString &text)
    {
        m_problem->setText(text);
        m_problem->setAccessibleName(text);
        // Shown anew, so that the same problem met again is said again.
        m_problem->hide();
        m_problem->show();
    }

    // A local file address of the path's bytes, each one that is not plain
    // ASCII percent-encoded, so that a name that is not UTF-8 survives.
    static QUrl address(const QByteArray &path)
    {
        return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
    }

    void accept() override
    {
        chosen.clear();
        // In the order the list shows them.
        QModelIndexList rows = m_view->selectionModel()->selectedRows();
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        for (const QModelIndex &row : std::as_const(rows))
            chosen.append(address(row.data(PathRole).toByteArray()));
        if (chosen.isEmpty())
            return;
        QDialog::accept();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QDialog::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_location && enter && m_typed) {
            takeTyped();
            return true;
        }
        if (watched == m_view && key->key() == Qt::Key_Backspace) {
            openFolder(parentOf(m_folder));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    static QAccessibleInterface *problemAccessible(const QString &className, QObject *object)
    {
        auto *label = className == QLatin1String("QLabel") ? static_cast<QLabel *>(object) : nullptr;
        if (!label || label->objectName() != QLatin1String("problem")
            || !dynamic_cast<FilesAndFoldersDialog *>(label->parentWidget()))
            return nullptr;
        return new QAccessibleWidget(label, QAccessible::Notification);
    }

    static QByteArray parentOf(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash <= 0 ? QByteArray("/") : path.left(slash);
    }

    void showLocation()
    {
        m_location->setText(QFile::decodeName(m_folder));
        m_location->selectAll();
        m_typed = false;
    }

    // What the location field names: a folder opens, an existing file is
    // chosen, anything else stays in the field.
    void takeTyped()
    {
        QString typed = m_location->text().trimmed();
        if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
            typed = QDir::homePath() + typed.mid(1);
        if (typed.isEmpty())
            return;
        QByteArray path = QFile::encodeName(typed);
        if (!path.startsWith('/'))
            path = (m_folder.endsWith('/') ? m_folder : m_folder + '/') + path;
        path = QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
        struct stat st;
        if (::stat(path.constData(), &st) != 0) {
            showProblem(errno == ENOENT || errno == ENOTDIR ? QStringLiteral("No such file or folder: ")
                                                            : QStringLiteral("Couldn't open "),
                        path);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!openFolder(path))
                showProblem(QStringLiteral("Couldn't open "), path);
            return;
        }
        if (S_ISREG(st.st_mode)) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) {
                showProblem(QStringLiteral("Couldn't open "), path);
                return;
            }
            ::close(fd);
        }
        chosen = {address(path)};
        QDialog::accept();
    }

    void showProblem(const QString &what, const QByteArray &path) { sayUnderLocation(what + QFile::decodeName(path)); }

    QStandardItemModel m_model;
    QLineEdit *m_location = nullptr;
    QLabel *m_problem = nullptr;
    EntryListView *m_view = nullptr;
    QPushButton *m_confirm = nullptr;
    QByteArray m_folder;
    bool m_typed = false; // the location field holds what the user typed
};

} // namespace platform
