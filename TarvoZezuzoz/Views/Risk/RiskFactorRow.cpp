#include "RiskFactorRow.h"

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Risk/RiskBoxRules.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Paths on at most two lines, cut in the middle of the last one that fits.
QString twoLinePaths(const QString& paths, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(paths) <= width)
        return paths;
    return metrics.elidedText(paths, Qt::ElideMiddle, width * 2);
}

} // namespace

RiskFactorRow::RiskFactorRow(const RiskFactor& factor, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("riskFactor"));
    const RiskBoxRules::LevelLook look = RiskBoxRules::look(factor.level);
    const QString title = QString::fromUtf8(look.title.data(), qsizetype(look.title.size()));
    setAccessibleName(QString::fromStdString(factor.label) + QStringLiteral(", ") + title + QStringLiteral(" risk"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto* dot = new ColorDot(ThemeColor::of(look.color), this);
    dot->setToolTip(title + QStringLiteral(" risk"));
    row->addWidget(dot, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    auto* label = new ThemedLabel(QString::fromStdString(factor.label), Theme::text, Theme::font(12, QFont::Medium), this);
    label->setObjectName(QStringLiteral("riskFactor.label"));
    first->addWidget(label);
    auto* level = new ThemedLabel(title.toUpper(), Theme::textMuted, Theme::font(9.5, QFont::DemiBold), this);
    level->setObjectName(QStringLiteral("riskFactor.level"));
    first->addWidget(level, 0, Qt::AlignBaseline);
    first->addStretch(1);
    texts->addLayout(first);
    if (factor.detail) {
        auto* detail = ThemedLabel::wrapped(QString::fromStdString(*factor.detail), Theme::textMuted, Theme::font(11.5), this, QStringLiteral("riskFactor.detail"));
        texts->addWidget(detail);
    }
    if (!factor.files.empty()) {
        QStringList files;
        for (const std::string& file : factor.files)
            files << QString::fromStdString(file);
        const QFont font = Theme::monospacedFont(10.5);
        auto* paths = ThemedLabel::wrapped(twoLinePaths(files.join(QStringLiteral(", ")), QFontMetrics(font), 300), Theme::textMuted, font, this, QStringLiteral("riskFactor.files"));
        paths->setToolTip(files.join(QStringLiteral(", ")));
        paths->setMaximumHeight(QFontMetrics(font).lineSpacing() * 2 + 2);
        texts->addWidget(paths);
    }
    row->addLayout(texts, 1);
}
