#pragma once

// The first-run setup step of start-up.
namespace InitialSetup {

// When CompletedInitialSetup is false and the start-up option
// FirstTimeSetupAllowed is set: makes the assistant, configures it and shows
// it application-modal until it has closed (it is gone then). Answers
// whether start-up may go on: CompletedInitialSetup read afterwards, true
// when the step was skipped. A false answer ends start-up without a message.
bool Run(bool firstTimeSetupAllowed);

} // namespace InitialSetup
