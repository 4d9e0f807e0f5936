#pragma once

class QLineEdit;

// Qt's line edit cuts every text at its maximum length, also a text set by
// code, and that length is 32,767 unless set. The program's entries limit
// only what a person types, pastes or drops (through a validator where the
// layout gives a limit), so a stored value of any length is shown and saved
// back whole.
namespace LineEntryLength {

// Lifts Qt's maximum length from the entry.
void TakeAnyText(QLineEdit &entry);

} // namespace LineEntryLength
