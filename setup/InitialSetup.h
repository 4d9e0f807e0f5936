#pragma once

// The first-run assistant as start-up runs it.
namespace InitialSetup {

// Makes the assistant, configures it and shows it application-modal; returns
// once it has closed (it is gone then). The assistant has stored
// CompletedInitialSetup: true when the user finished it, false when the user
// chose to quit.
void RunAssistant();

} // namespace InitialSetup
