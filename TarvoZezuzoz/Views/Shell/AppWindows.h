#pragma once

// The two windows beside the main one: About, and Settings with its panes. One of each exists at a
// time; asking again brings the open one to the front.

#include <QDialog>

class DefaultsStore;

class AboutWindow final : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

class SettingsWindow final : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* paneKey = "settingsTab";
    static constexpr const char* defaultPane = "repos";

    explicit SettingsWindow(DefaultsStore& defaults, QWidget* parent = nullptr);

    // The pane stored under "settingsTab", "repos" when none is stored.
    static QString storedPane(const DefaultsStore& defaults);
};
