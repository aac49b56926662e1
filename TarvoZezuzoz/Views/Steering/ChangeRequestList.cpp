#include "ChangeRequestList.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Inspector/InspectorRules.h>
#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>
#include <TarvoZezuzoz/Models/Timeline/TimelineCards.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QString requestText(const std::string& text)
{
    return QString::fromStdString(text);
}

CapsuleStyle chipStyle(ChangeRequest::Status status)
{
    const ChangeRequestRules::Chip chip = ChangeRequestRules::chip(status);
    CapsuleStyle style;
    style.symbol = Icons::find(chip.symbol);
    style.symbolSize = 9;
    style.text = QString::fromUtf8(chip.label.data(), qsizetype(chip.label.size()));
    style.textSize = 10.5;
    style.textWeight = QFont::DemiBold;
    style.spacing = 4;
    style.color = ThemeColor::of(chip.color);
    style.padding = 6;
    style.height = 18;
    style.fillOpacity = 0.13;
    return style;
}

CapsuleBadge* anchorTag(const std::string& anchor, QWidget* parent)
{
    CapsuleStyle style;
    style.text = requestText(anchor);
    style.textSize = 10.5;
    style.textWeight = QFont::Medium;
    style.color = Theme::textMuted;
    style.padding = 6;
    style.height = 17;
    style.fillOpacity = 0.1;
    return new CapsuleBadge(style, parent);
}

} // namespace

ChangeStatusChip::ChangeStatusChip(ChangeRequest::Status status, QWidget* parent)
    : CapsuleBadge(chipStyle(status), parent)
{
    setObjectName(QStringLiteral("changeRequest.chip"));
}

ChangeRequestList::ChangeRequestList(const ZezuzozTask& task, const std::vector<ChangeRequest>& requests, const Agent& me, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChangeRequestList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const ChangeRequest& request : requests)
        column->addWidget(row(request, me));
    if (const std::optional<std::string> note = ChangeRequestRules::approvalsNote(task, requests)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new SymbolView("arrow.counterclockwise"_symbol, Theme::textMuted, 10, this));
        auto* text = ThemedLabel::wrapped(requestText(*note), Theme::textMuted, Theme::font(11.5), this, QStringLiteral("changeRequests.approvalsNote"));
        line->addWidget(text, 1);
        column->addLayout(line);
    }
}

QWidget* ChangeRequestList::row(const ChangeRequest& request, const Agent& me)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("changeRequest"));
    row->setAccessibleDescription(requestText(InspectorRules::requestLine(request)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new AgentAvatar(request.author, 22, false, false, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* author = new ThemedLabel(requestText(TimelineCards::cardName(request.author, me)), Theme::text, Theme::font(12.5, QFont::DemiBold), row);
    author->setObjectName(QStringLiteral("changeRequest.author"));
    header->addWidget(author);
    if (request.anchor)
        header->addWidget(anchorTag(*request.anchor, row));
    header->addStretch(1);
    header->addWidget(new ThemedLabel(requestText(request.when), Theme::textFaint, Theme::font(11.5), row));
    texts->addLayout(header);
    auto* text = ThemedLabel::wrapped(requestText(request.text), Theme::text, Theme::font(12.5), row, QStringLiteral("changeRequest.text"));
    texts->addWidget(text);
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(new ChangeStatusChip(request.status, row));
    if (request.timing) {
        auto* timing = new ThemedLabel(requestText(*request.timing), Theme::textMuted, Theme::font(11), row);
        timing->setObjectName(QStringLiteral("changeRequest.status"));
        status->addWidget(timing);
    }
    status->addStretch(1);
    texts->addLayout(status);
    line->addLayout(texts, 1);
    return row;
}
