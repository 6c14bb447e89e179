#pragma once

#include <QDialog>

class DesktopFiles;
class Downloads;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WindowKeys;

// The list of the session's downloads beside the main window: each with its name, size,
// progress and state. A running one can be cancelled; a saved one opened, or shown in its
// folder. A file that the desktop would run rather than show is only shown in its folder, and
// the list says why.
class DownloadsPanel : public QDialog
{
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ProgressColumn, StateColumn };

    DownloadsPanel(Downloads &downloads, DesktopFiles &files, QWidget *parent);

    // Ctrl+J.
    void bindKeys(WindowKeys &keys);
    // Shows the list in front, the newest download selected.
    void Open();

    // The buttons, for whoever drives the list without a pointer.
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *showButton() const { return m_show; }
    // Why the selected file is not opened, if it is not.
    QString notOpened() const;

private:
    void added(qsizetype row);
    void changed(qsizetype row);
    void selected();
    qsizetype selectedRow() const;
    void cancelSelected();
    void openSelected();
    void showSelected();

    Downloads &m_downloads;
    DesktopFiles &m_files;
    QTreeWidget *m_list;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QPushButton *m_show;
    QLabel *m_why;
};
