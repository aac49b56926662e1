#pragma once

// One "done when" criterion: its status mark, its text, the kind of proof it asks for, its status,
// the Attest button while a person may sign it off, and its evidence. The row follows its task and
// place in the list in place (`bind`); only the evidence view is made again, when the evidence
// changes. Its attest form is open exactly while the app state's `attestingItem` holds its key.
// A card holds many rows, so a row is few widgets: the hairline above it is its own paint, and
// one mark draws every status.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
// The row keeps a guarded pointer to its form, which needs the form whole.
#include <TarvoZezuzoz/Views/Proofs/AttestPopover.h>

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

class AppState;
class CapsuleBadge;
class CriterionMark;
class QAbstractButton;
class ThemedLabel;

class CriterionRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int hairlineInset = 36;

    CriterionRow(AppState& state, std::string taskID, std::size_t index, QWidget* parent = nullptr);

    void bind(const ZezuzozTask& task, const DoneCriterion& criterion);
    // Binding `criterion` would change only what follows the task (the Attest button, the form).
    bool shows(const DoneCriterion& criterion) const { return m_shown == criterion; }
    const std::string& key() const { return m_key; }
    QAbstractButton& attestButton() const { return *m_attestButton; }
    AttestPopover* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showText(const std::string& text);
    void followAttesting();
    void openPopover();
    void popoverClosed();
    void showEvidence(const std::optional<DoneCriterion::Evidence>& evidence);

    AppState& m_state;
    std::string m_taskID;
    std::size_t m_index;
    std::string m_key;
    std::string m_text;
    std::optional<DoneCriterion> m_shown;
    DoneCriterion::ProofKind m_chipKind{};
    CriterionMark* m_mark;
    ThemedLabel* m_textLabel;
    CapsuleBadge* m_kindChip;
    ThemedLabel* m_statusLabel;
    QAbstractButton* m_attestButton;
    std::optional<KeyedWidgets> m_evidence;
    QPointer<AttestPopover> m_popover;
};
