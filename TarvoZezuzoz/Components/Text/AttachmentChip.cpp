#include <TarvoZezuzoz/Components/Text/AttachmentChip.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Models/AttachmentLinks.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>

using namespace SymbolLiterals;

namespace {

constexpr double chipCornerRadius = 7;

}  // namespace

AttachmentChip::AttachmentChip(QString name, QString path, ZezuzozAttachments* attachments, QWidget* parent)
    : QAbstractButton(parent), m_name(std::move(name)), m_path(std::move(path)), m_attachments(attachments)
{
    setObjectName(QStringLiteral("AttachmentChip"));
    setText(m_name);
    setToolTip(QStringLiteral("Open ") + m_name);
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(chipHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView("doc"_symbol, Theme::text, 11, this));
    auto* label = new ThemedLabel(m_name, Theme::text, Theme::font(12.5, QFont::Medium), this);
    label->setObjectName(QStringLiteral("AttachmentChipName"));
    row->addWidget(label);
    row->addWidget(new SymbolView("arrow.up.forward"_symbol, Theme::textMuted, 9.5, this));
    connect(this, &QAbstractButton::clicked, this, &AttachmentChip::openAttachment);
}

void AttachmentChip::openAttachment()
{
    if (m_attachments)
        m_attachments->open(AttachmentLinks::attachmentPath(m_path).toStdString());
}

QSize AttachmentChip::sizeHint() const
{
    return {layout()->sizeHint().width(), chipHeight};
}

void AttachmentChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(frame, chipCornerRadius, chipCornerRadius);
}
