#include "pages/examplebuilder/PrinterPDF.h"

#include "model/Model.h"
#include "pages/examplebuilder/ExamConstants.h"
#include "pages/examplebuilder/ExampleBuilderModel.h"
#include "platform/FileUtil.h"
#include "platform/NativeServices.h"
#include "utility/usefulfunction/SharedFunctionDevice.h"
#include "utility/usefulfunction/ToastManager.h"

#include <QBuffer>
#include <QFileInfo>
#include <QDebug>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kGrabTimeoutMs = 10000;

// White paper under a sheet while it is pictured: a grab shows what lies outside the sheet's
// rounded corners as black (software renderer) or transparent, and the page must show paper there.
class Paper : public QQuickItem
{
public:
    explicit Paper(QQuickItem *sheet)
    {
        setFlag(ItemHasContents);
        setParent(sheet);   // goes with the sheet should the page leave first
        setParentItem(sheet);
        setSize(sheet->size());
        setZ(-1e6);
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = static_cast<QSGRectangleNode *>(old);
        if (!node)
            node = window()->createRectangleNode();
        node->setRect(boundingRect());
        node->setColor(Qt::white);
        return node;
    }
};
}

PrinterPDF::PrinterPDF() = default;

PrinterPDF::~PrinterPDF()
{
    for (const QPointer<QQuickItem> &paper : std::as_const(m_papers))
        delete paper.data();
}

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
    grabSheets(holder);
    QTimer::singleShot(300, this, [this] {
        m_due = true;
        saveWhenPictured();
    });
    // A window that stops drawing never hands its grabs back; the spinner must not stay for good.
    QTimer::singleShot(300 + kGrabTimeoutMs, this, [this] {
        if (m_saving)
            return;
        m_saving = true;
        qWarning() << "worksheets: the sheets were not pictured in time";
        finish(QString());
    });
}

void PrinterPDF::grabSheets(QQuickItem *holder)
{
    const QList<QQuickItem *> children = holder ? holder->childItems() : QList<QQuickItem *>();
    for (QQuickItem *sheet : children) {
        if (!sheet->isVisible())   // the hidden question banks are no sheets
            continue;
        const qsizetype index = m_pictures.size();
        m_pictures << QImage();
        // Twice the size keeps the text sharp once the picture is stored compressed.
        const QSize size = sheet->size().toSize() * 2;
        QPointer<QQuickItem> paper = new Paper(sheet);
        m_papers << paper;
        QSharedPointer<QQuickItemGrabResult> grab = size.isEmpty() ? nullptr : sheet->grabToImage(size);
        if (!grab)
            continue;   // stays null: the export fails at its save step
        ++m_pending;
        connect(grab.data(), &QQuickItemGrabResult::ready, this, [this, grab, index, paper] {
            delete paper.data();
            m_pictures[index] = grab->image();
            --m_pending;
            saveWhenPictured();
        });
    }
    // Grabs are taken when a frame is drawn; drawing one now pictures the sheets before anything
    // else, such as leaving the page, can take them away.
    if (m_pending > 0 && holder->window())
        holder->window()->grabWindow();
}

void PrinterPDF::saveWhenPictured()
{
    if (!m_due || m_pending > 0 || m_saving)
        return;
    m_saving = true;
    save();
}

QByteArray PrinterPDF::buildDocument(const QList<QImage> &pictures)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("dorvipavrel"));
    // A sheet is wide (1100 x 600): on A4 across it takes two thirds of the page, where upright it
    // took a third. The margins leave room for printers that cannot print to the edge.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                                     QPageLayout::Millimeter));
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
    const bool pictured = !m_pictures.isEmpty()
                          && std::none_of(m_pictures.cbegin(), m_pictures.cend(), [](const QImage &p) { return p.isNull(); });
    if (!pictured)
        qWarning() << "worksheets: a sheet could not be pictured";
    const QByteArray bytes = pictured ? buildDocument(m_pictures) : QByteArray();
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
        platform::Services::shareSheet().shareFile(m_path, QFileInfo(m_path).fileName(), QStringLiteral("application/pdf"),
                                                   [](platform::ShareResult) {});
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
