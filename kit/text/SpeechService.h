#pragma once

#include <QString>

// The one speech engine of the program (Qt TextToSpeech), made on first use.
// Speaking interrupts any speech in progress. Without a working engine the
// service is unavailable: the speech commands stay off and nothing is
// spoken.
namespace SpeechService {

class Speaker
{
public:
    virtual ~Speaker() = default;
    virtual bool Available() = 0;
    // Stops what is being spoken, then speaks text.
    virtual void Speak(const QString &text) = 0;
    virtual void Stop() = 0;
};

bool Available();
void Speak(const QString &text);
void Stop();

// Tests put a recorder in the engine's place; the caller keeps it, nullptr
// restores the engine.
void SetSpeaker(Speaker *speaker);

} // namespace SpeechService
