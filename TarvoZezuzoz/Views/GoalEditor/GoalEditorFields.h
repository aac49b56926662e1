#pragma once

// The widgets of the goal editor that its bindings set, kept together so each section's binding
// finds its own. Only the editor's files include this.

#include "EditorParts.h"
#include "GoalEditorView.h"

#include <TarvoZezuzoz/Models/GoalEditor/GoalEditorForm.h>
#include <TarvoZezuzoz/Models/GoalEditor/RepoList.h>

#include <QPointer>

#include <array>
#include <map>
#include <string>
#include <vector>

class AgentAvatar;
class CapsuleBadge;
class ChromeButton;
class QAbstractButton;
class QButtonGroup;
class QColorDialog;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ThemedLabel;

struct GoalEditorView::Fields {
    // Header, failure line, rail and preview.
    EditorParts::ColorDisc* headerDisc = nullptr;
    ThemedLabel* title = nullptr;
    EditorParts::AccentButton* primary = nullptr;
    QWidget* failureRow = nullptr;
    EditorParts::FailureLine* failure = nullptr;
    QWidget* railColumn = nullptr;
    std::map<GoalEditor::Section, EditorParts::RailRow*> rail;
    std::map<GoalEditor::Section, QWidget*> cards;
    QScrollArea* scroll = nullptr;
    EditorParts::ColorDisc* previewDisc = nullptr;
    ThemedLabel* previewName = nullptr;
    ThemedLabel* previewID = nullptr;

    // Basics.
    QLineEdit* name = nullptr;
    QLineEdit* prefix = nullptr;
    QPlainTextEdit* summary = nullptr;
    ThemedLabel* nameProblem = nullptr;
    ThemedLabel* prefixProblem = nullptr;

    // Code.
    std::array<ChromeButton*, 2> sources{};
    QWidget* folderRow = nullptr;
    QLineEdit* folder = nullptr;
    QWidget* repoRow = nullptr;
    QLineEdit* repoText = nullptr;
    std::array<QLineEdit*, 3> bases{};
    QWidget* picker = nullptr;
    QLineEdit* repoFilter = nullptr;
    QAbstractButton* clearFilter = nullptr;
    QScrollArea* repoList = nullptr;
    QVBoxLayout* repoRows = nullptr;
    std::vector<RepoList::Entry> shownEntries;
    std::string shownChoice;
    QWidget* pickerBase = nullptr;
    ThemedLabel* codeProblem = nullptr;
    ThemedLabel* codeHelp = nullptr;

    // Lead, team and due date.
    QHBoxLayout* leadRow = nullptr;
    QPointer<AgentAvatar> leadAvatar;
    std::string avatarLogin;
    QToolButton* leadMenu = nullptr;
    QWidget* leadLock = nullptr;
    ThemedLabel* leadLockText = nullptr;
    QToolButton* teamMenu = nullptr;
    QWidget* teamInput = nullptr;
    QLineEdit* team = nullptr;
    QToolButton* dueMenu = nullptr;
    QDateEdit* duePicker = nullptr;
    ThemedLabel* dueHint = nullptr;
    ThemedLabel* dueProblem = nullptr;

    // Look.
    std::array<EditorParts::SwatchCell*, 16> swatches{};
    EditorParts::SwatchCell* customCell = nullptr;
    QPointer<QColorDialog> colorPanel;
    ThemedLabel* colorName = nullptr;
    ThemedLabel* colorHex = nullptr;

    // Agent instructions, one of each per role.
    struct RoleCard {
        QHBoxLayout* header = nullptr;
        QPointer<CapsuleBadge> badge;
        int badgeStatus = -1;
        ThemedLabel* orgText = nullptr;
        EditorParts::LinkText* showAll = nullptr;
        EditorParts::LinkText* settings = nullptr;
        ThemedLabel* goalDetail = nullptr;
        QPlainTextEdit* editor = nullptr;
        ThemedLabel* count = nullptr;
    };
    std::array<RoleCard, 3> roles;
    QWidget* promptLock = nullptr;
    ThemedLabel* promptLockText = nullptr;
};

namespace GoalEditorFields {

// The colour a choice paints with: gray when its text is no colour.
QColor swatchColor(const GoalColors::Choice& choice);
QWidget* previewChip(GoalEditorView::Fields& fields, QWidget* parent);

} // namespace GoalEditorFields
