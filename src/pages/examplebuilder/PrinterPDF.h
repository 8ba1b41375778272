#pragma once
// Turns the worksheet sheets into a PDF file, one page per sheet: on devices into the storage
// folder and then the share sheet; on the desktop into "dorvipavrel" on the Desktop. Each export
// is its own object, which deletes itself after its last step. The sheets are pictured as soon as
// Print is pressed, so leaving the page during the export loses nothing.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class PrinterPDF : public QObject
{
    Q_OBJECT
public:
    PrinterPDF();
    ~PrinterPDF() override;

    // Starts the export of holder's children; returns at once.
    void Print(QQuickItem *holder);

    // File name of the current book, grade and lesson; "" for a book without a stem.
    static QString fileName();
    // Where the file goes on this platform.
    static QString targetPath();
    // The PDF bytes of the pictures, one A4 landscape page each, fitted inside the margins and
    // centred.
    static QByteArray buildDocument(const QList<QImage> &pictures);

    static constexpr double PAGE_MARGIN_MM = 12;
    static inline const QString DESKTOP_TOAST = QStringLiteral("فایل پی دی اف داخل دستکتاپ کامپیوتر ذخیره شد");
    static inline const QString FAILED_TOAST = QStringLiteral("ذخیره فایل پی دی اف انجام نشد");

Q_SIGNALS:
    // After the last step; path is empty when nothing was written.
    void finished(const QString &path);

private:
    void grabSheets(QQuickItem *holder);
    void saveWhenPictured();
    void save();
    void share();
    void finish(const QString &path);

    QList<QImage> m_pictures;   // one per sheet, in order; null until its grab is back
    QList<QPointer<QQuickItem>> m_papers;
    int m_pending = 0;          // grabs not back yet
    bool m_due = false;         // the 0.3 s have passed
    bool m_saving = false;
    QString m_path;
    bool m_spinner = false;
};
