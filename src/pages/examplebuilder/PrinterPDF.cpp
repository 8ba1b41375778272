#include "pages/examplebuilder/PrinterPDF.h"

#include "model/Model.h"
#include "pages/examplebuilder/ExamConstants.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickItemGrabResult>
#include <QTimer>

PrinterPDF::PrinterPDF() = default;

QString PrinterPDF::fileName()
{
    const ExampleBuilderModel &m = ExampleBuilderModel::getInstance();
    QString stem;
    if (m.AttackBook == ExamConstants::BOOK_MATHEMATICS)
        stem = QStringLiteral("riyazi");
    else if (m.AttackBook == ExamConstants::BOOK_PERSIAN)
        stem = QStringLiteral("farsi");
    else if (m.AttackBook == ExamConstants::BOOK_SCIENCE)
        stem = QStringLiteral("olum");
    if (stem.isEmpty())
        return QString();
    return stem + QString::number(Model::getInstance().Section) + QStringLiteral("_dars")
           + QString::number(m.AttackLesson) + QStringLiteral("_dorvipavrel.pdf");
}

QString PrinterPDF::targetPath()
{
    const QString name = fileName();
    if (name.isEmpty())
        return QString();
    if (SharedFunctionDevice::isDESKTOP())
        return platform::desktopDir() + QStringLiteral("/dorvipavrel/") + name;
    return AirModel::storagePath + QLatin1Char('/') + name;
}

void PrinterPDF::Print(QQuickItem *holder)
{
    platform::Services::spinner().show();
    m_spinner = true;
    m_holder = holder;
    QTimer::singleShot(300, this, [this] { build(); });
}

void PrinterPDF::build()
{
    if (!m_holder) {
        finish(QString());
        return;
    }
    for (QQuickItem *sheet : m_holder->childItems()) {
        if (sheet->isVisible())   // the hidden question banks are no sheets
            m_sheets << sheet;
    }
    grabNext();
}

void PrinterPDF::grabNext()
{
    if (m_pictures.size() == m_sheets.size()) {
        save();
        return;
    }
    QQuickItem *sheet = m_sheets.at(m_pictures.size());
    // Twice the size keeps the text sharp once the picture is stored compressed.
    const QSize size = (sheet ? sheet->size().toSize() : QSize()) * 2;
    QSharedPointer<QQuickItemGrabResult> grab = sheet && !size.isEmpty() ? sheet->grabToImage(size) : nullptr;
    if (!grab) {
        qWarning() << "worksheets: a sheet could not be pictured";
        finish(QString());
        return;
    }
    connect(grab.data(), &QQuickItemGrabResult::ready, this, [this, grab] {
        m_pictures << grab->image();
        grabNext();
    });
}

QByteArray PrinterPDF::buildDocument(const QList<QImage> &pictures)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("dorvipavrel"));
    QPainter painter;
    if (!painter.begin(&writer))
        return QByteArray();
    bool first = true;
    for (const QImage &picture : pictures) {
        // The writer starts with its first page open.
        if (!first)
            writer.newPage();
        first = false;
        const QRect page(0, 0, writer.width(), writer.height());
        if (picture.isNull())
            continue;
        QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), fitted);
        target.moveCenter(page.center());
        painter.drawImage(target, picture);
    }
    painter.end();
    buffer.close();
    return bytes;
}

void PrinterPDF::save()
{
    const QString path = targetPath();
    const QByteArray bytes = m_pictures.isEmpty() ? QByteArray() : buildDocument(m_pictures);
    if (path.isEmpty() || bytes.isEmpty()) {
        finish(QString());
        return;
    }
    if (SharedFunctionDevice::isDESKTOP())
        ToastManager::show(DESKTOP_TOAST, 2);
    QString error;
    if (!platform::writeFileAtomic(path, bytes, &error)) {
        qWarning() << "worksheets: the PDF could not be written:" << error;
        finish(QString());
        return;
    }
    m_path = path;
    platform::Services::spinner().hide();
    m_spinner = false;
    QTimer::singleShot(100, this, [this] { share(); });
}

void PrinterPDF::share()
{
    if (!SharedFunctionDevice::isDESKTOP())
        platform::Services::shareSheet().shareFile(m_path, QStringLiteral("application/pdf"), [](platform::ShareResult) {});
    finish(m_path);
}

void PrinterPDF::finish(const QString &path)
{
    // The spinner is not cancelable: it must never stay after a failure.
    if (m_spinner) {
        platform::Services::spinner().hide();
        m_spinner = false;
        ToastManager::show(FAILED_TOAST, 2);
    }
    Q_EMIT finished(path);
    deleteLater();
}
