#pragma once
// Fetches every file of the current lesson in one queue, strictly one after another, into the
// lesson's local folder, showing the running file's number, name, percentage and size. Each file
// is written only once it is complete; closing the dialog or unloading the page cancels the
// running file and writes nothing for it.

#include "platform/Http.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

class DownloadListDialogClip : public QObject
{
    Q_OBJECT
public:
    static inline const QString DIALOG_CLOSED = QStringLiteral("dialog_close");
    static inline const QString DOWNLOAD_ERROR_MESSAGE =
        QStringLiteral("مشکل در دانلود فایل لطفا مجددا تلاش کنید.");

    static QPointer<DownloadListDialogClip> instance;

    // item: the book page's "download_dialog_mc"; the dialog belongs to it.
    explicit DownloadListDialogClip(QQuickItem *item);

    QQuickItem *item() const { return m_item; }
    void show();
    void initDownload(const QStringList &fileArray);
    // Hides the dialog, sends "dialog_close", and puts the information back on its first frame.
    void hide();
    // Cancels the running file; nothing is written for it.
    void GC();

    // "byte 512.00", "<kilobyte> 1.50", ...: the unit label, a space, the value with two decimals.
    static QString bytesToSize(qint64 bytes);
    // What the stopped queue says under the bar, naming the file that did not come.
    static QString stoppedText(const QString &code);
    // Where an entry of the list is stored: the lesson folder and the file name, ".mp4" as ".mpx".
    // Empty when the entry's file name is not a plain name.
    static QString localPathFor(const QString &entry);

    QStringList fileList() const { return m_files; }
    int currentIndex() const { return m_index; }
    bool isDownloading() const { return m_loader; }

private:
    void setUp();
    void startClicked();
    void runCurrent();
    void onProgress(qint64 received, qint64 total);
    void onDone(bool ok, const QString &error);
    void failQueue(bool withMessage);
    void showFreshFile();
    void setText(const QString &name, const QString &text);
    QQuickItem *info() const;
    QQuickItem *waitingSign() const;
    void stopWaiting();   // the first bytes came, or the queue stopped

    QPointer<QQuickItem> m_item;
    QStringList m_files;
    int m_index = 0;
    QPointer<platform::HttpDownload> m_loader;
    bool m_startWired = false;
    bool m_setUp = false;
};
