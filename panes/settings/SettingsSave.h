#pragma once

#include <QDomDocument>

#include <functional>

class SidebarListbox;

// The steps the settings panes' saves share around their replacement batch.
namespace SettingsSave {

// The heading of every message of a save that failed or was refused.
inline constexpr char FailedToSave[] = "Failed to save the config.";

// Removes the list's rows whose first cell holds nothing but blanks, last
// row first; the other rows keep their text untrimmed.
void DropBlankRows(SidebarListbox *list);

// Runs the batch through the helper tool with administrator rights. With the
// helper tool missing it says so and returns False: nothing ran. Otherwise
// reload is called once the run has ended, whatever its result, and then a
// failed run's output and code are shown.
bool Run(const QDomDocument &document, const std::function<void()> &reload);

} // namespace SettingsSave
