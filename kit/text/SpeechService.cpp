/*
 * Sends each speech call to one replaceable speaker: a speaker passed to SetSpeaker, or else a
 * built-in one that lazily creates a text-to-speech engine owned by the application object.
 * Passing null to SetSpeaker restores the built-in speaker.
 */
#include "kit/text/SpeechService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

namespace {

class EngineSpeaker : public SpeechService::Speaker
{
public:
    bool Available() override { return engine() && engine()->state() != QTextToSpeech::Error; }

    void Speak(const QString &text) override
    {
        if (!Available())
            return;
        m_engine->stop();
        m_engine->say(text);
    }

    void Stop() override
    {
        if (Available())
            m_engine->stop();
    }

private:
    QTextToSpeech *engine()
    {
        // The engine lookup runs only once, so if no engine exists then, Available stays false
        // from then on.
        if (!m_tried) {
            m_tried = true;
            if (!QTextToSpeech::availableEngines().isEmpty())
                m_engine = new QTextToSpeech(QCoreApplication::instance());
        }
        return m_engine;
    }

    bool m_tried = false;
    // QPointer becomes null if the application deletes the engine.
    QPointer<QTextToSpeech> m_engine;
};

SpeechService::Speaker *installed = nullptr;

SpeechService::Speaker &speaker()
{
    static EngineSpeaker engine;
    // A speaker set with SetSpeaker takes precedence over the built-in one.
    return installed ? *installed : engine;
}

} // namespace

namespace SpeechService {

bool Available()
{
    return speaker().Available();
}

void Speak(const QString &text)
{
    speaker().Speak(text);
}

void Stop()
{
    speaker().Stop();
}

void SetSpeaker(Speaker *replacement)
{
    installed = replacement;
}

} // namespace SpeechService
