/*
 * Checks that a SpeechRecorder set as speaker takes over availability, speaking and stopping, and
 * that once SetSpeaker(nullptr) runs, a further Stop no longer reaches it.
 */
#include "tests/kit/TextControlFixture.h"

namespace {

TEST(SpeechServiceTest, ARecorderTakesTheEnginesPlaceUntilRemoved)
{
    SpeechRecorder recorder;
    SpeechService::SetSpeaker(&recorder);
    EXPECT_TRUE(SpeechService::Available());
    SpeechService::Speak(QStringLiteral("share point"));
    SpeechService::Stop();
    recorder.available = false;
    EXPECT_FALSE(SpeechService::Available());
    SpeechService::SetSpeaker(nullptr);
    SpeechService::Stop();
    EXPECT_EQ(recorder.spoken, QStringList{"share point"});
    EXPECT_EQ(recorder.stops, 1);
}

} // namespace
