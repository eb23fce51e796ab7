/*
 * Plays MIDI notes into an instrument and measures whether they sound, start on time and die away.
 * testNotes first looks for a key that sounds; that key and its peak, kept in Notes as found and
 * heldPeak, are what the later scenarios build on, so the search has to come first. Scenarios
 * begin with restartNotes, which keeps the tail of one out of the next. When no key sounds, the
 * remaining scenarios are skipped.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "softwaretests/VhSoftwareProbe.h"

#include <cmath>

namespace vhstress
{
namespace
{
constexpr juce::uint8 velocity = 100;
constexpr double noteChunkSeconds = 0.5;
constexpr double releaseLimitSeconds = 12.0;
constexpr int candidateNotes[] = { 60, 48, 36, 38, 42, 72, 24, 84 };

juce::MidiMessage noteOn (int note)
{
    return juce::MidiMessage::noteOn (1, note, velocity);
}

juce::MidiMessage noteOff (int note)
{
    return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0);
}

void allNotesOff (juce::MidiBuffer& midi)
{
    for (int note = 0; note < 128; ++note)
        midi.addEvent (noteOff (note), 0);
}

/** Seconds until a 0.5 s chunk falls below 0.1 % of the reference (at least 1e-5), or -1 when
    four chunks in a row hardly decay or 12 s pass. */
double measureReleaseSeconds (NoteRenderer& renderer, double reference)
{
    // The reference is a peak, while the chunks are read as RMS. A peak of 0.2 gives a threshold
    // of 0.0002; below a peak of 0.01 the floor takes over.
    const double threshold = std::max (1.0e-5, 0.001 * reference);
    double previous = 0.0, rendered = 0.0;
    int steadyChunks = 0;
    while (rendered < releaseLimitSeconds)
    {
        const double level = rmsOf (renderer.render (noteChunkSeconds));
        // The time returned is where the quiet chunk begins, so it comes in steps of 0.5 s, and 0
        // means that the first chunk was already quiet.
        if (level < threshold)
            return rendered;
        // A chunk is steady when it keeps more than 97 % of the level before it; a growing one
        // counts too. The first chunk has nothing before it, so -1 comes after five chunks (2.5 s)
        // at the earliest. One clear drop starts the count again.
        steadyChunks = previous > 0.0 && level > 0.97 * previous ? steadyChunks + 1 : 0;
        if (steadyChunks == 4)
            return -1.0;
        previous = level;
        rendered += noteChunkSeconds;
    }
    return -1.0;
}

/** The scenarios of the test, over one instrument. */
struct Notes
{
    Ctx& ctx;
    VhSoftwareResult& result;
    int found = -1;
    double heldPeak = 0.0;
    int nonFinite = 0;

    /** A clean start: reset, all notes off, the tail let die, a short silence. */
    std::unique_ptr<NoteRenderer> restartNotes()
    {
        ctx.instance->reset();
        ctx.head.position = 0;
        auto renderer = std::make_unique<NoteRenderer> (*ctx.instance, ctx.sampleRate);
        renderer->render (0.02, [] (int b, juce::MidiBuffer& midi) {
            if (b == 0)
                allNotesOff (midi);
        });
        // Called to render the old tail away, so the result is dropped. A sound that does not
        // decay cannot block the restart, because the steady count or the time limit ends the
        // wait.
        measureReleaseSeconds (*renderer, 1.0);
        renderer->render (0.1);
        return renderer;
    }

    /** Counts the renderer's non-finite samples into the test's. */
    void account (const NoteRenderer& renderer) { nonFinite += renderer.nonFinite; }

    // Returns 0 for a stuck note as well, so a release time of 0 has to be read together with
    // notesStuckAfter. Call it once per renderer, since account adds that renderer's count to the
    // total.
    double releaseOrStuck (const juce::String& scenario, NoteRenderer& renderer, double reference)
    {
        const double seconds = measureReleaseSeconds (renderer, reference);
        if (seconds < 0.0)
            result.notesStuckAfter.add (scenario);
        account (renderer);
        return std::max (0.0, seconds);
    }

    // Needs found to be set. The index returned still contains the offset on top of the
    // instrument's own delay; the caller takes both off and treats a negative index as no onset.
    int onsetForOffset (int offset)
    {
        auto renderer = restartNotes();
        const auto held = renderer->render (0.25, [this, offset] (int b, juce::MidiBuffer& midi) {
            if (b == 0)
                midi.addEvent (noteOn (found), offset);
        });
        renderer->render (0.02, [this] (int, juce::MidiBuffer& midi) { midi.addEvent (noteOff (found), 0); });
        measureReleaseSeconds (*renderer, heldPeak);
        return onsetIndex (held);
    }

    void status (const juce::String& text) const
    {
        if (ctx.status)
            ctx.status (text);
    }
};

/** Puts the transport and the instrument flag back however the test ends. */
struct NotesScope
{
    NotesScope (Ctx& c) : ctx (c), wasInstrument (instrumentUnderTest.exchange (false)) {}
    ~NotesScope()
    {
        if (stoppedTransport)
            ctx.head.playing = true;
        instrumentUnderTest = wasInstrument;
    }

    Ctx& ctx;
    const bool wasInstrument;
    bool stoppedTransport = false;
};
} // namespace

void testNotes (Ctx& ctx, VhSoftwareResult& result, juce::String&)
{
    // Built before the first return, so that the instrument flag comes back on that path too.
    NotesScope scope (ctx);
    if (result.soundsWithoutNotes)
        return;
    ctx.head.playing = ! result.selfPlaying;
    scope.stoppedTransport = true;
    prepareInstance (*ctx.instance, ctx.sampleRate, testBlockSize, false);

    Notes notes { ctx, result };
    notes.status ("a held note");
    double peak = 0.0;
    for (const int candidate : candidateNotes)
    {
        auto renderer = notes.restartNotes();
        peak = peakOf (renderer->render (0.5, [candidate] (int b, juce::MidiBuffer& midi) {
            if (b == 0)
                midi.addEvent (noteOn (candidate), 37);
        }));
        renderer->render (0.02, [candidate] (int, juce::MidiBuffer& midi) { midi.addEvent (noteOff (candidate), 0); });
        // The first key to reach this level ends the search. After the loop, peak therefore
        // belongs to the found key or to the last silent candidate, which is what notesSilent
        // relies on.
        if (peak >= 1.0e-5)
        {
            notes.found = candidate;
            notes.heldPeak = peak;
            result.noteReleaseSeconds = notes.releaseOrStuck ("a held note", *renderer, peak);
            break;
        }
        notes.account (*renderer);
    }
    result.notesSilent = peak < 1.0e-5;

    if (! result.notesSilent)
    {
        notes.status ("note timing");
        const int first = notes.onsetForOffset (0);
        const int repeated = notes.onsetForOffset (0);
        double worst = 0.0;
        // The delay measured at offset 0 is no error and is taken off. With first = 40, a note at
        // offset 256 that sounds at sample 300 is 300 - 256 - 40 = 4 samples out.
        for (const int offset : { 128, 256, 384, 511 })
        {
            const int onset = notes.onsetForOffset (offset);
            if (first >= 0 && onset >= 0)
                worst = std::max (worst, (double) std::abs (onset - offset - first));
        }
        result.noteTimingErrorSamples = worst;
        // The reading counts when the sound starts within 30 ms (1440 samples at 48 kHz) and a
        // second run at the same offset lands within 16 samples; a slow or varying attack would
        // otherwise pass for bad timing.
        result.notesTimingJudged = first >= 0 && first < 0.03 * ctx.sampleRate && std::abs (repeated - first) <= 16;

        const int note = notes.found;
        notes.status ("fast repeats");
        {
            auto renderer = notes.restartNotes();
            renderer->render (1.0, [note] (int b, juce::MidiBuffer& midi) {
                if (b % 2 == 0)
                    midi.addEvent (noteOn (note), 11);
                else
                    midi.addEvent (noteOff (note), 400);
            });
            notes.releaseOrStuck ("fast repeats", *renderer, notes.heldPeak);
        }

        notes.status ("very short notes");
        {
            auto renderer = notes.restartNotes();
            renderer->render (0.7, [note] (int b, juce::MidiBuffer& midi) {
                // Runs through twelve keys around the found one, 54 to 65 for note 60, each held
                // for ten samples.
                const int runNote = (note + (b % 12) - 6) & 0x7F;
                midi.addEvent (noteOn (runNote), 10);
                midi.addEvent (noteOff (runNote), 20);
            });
            notes.releaseOrStuck ("very short notes", *renderer, notes.heldPeak);
        }

        notes.status ("128 notes at once");
        {
            auto renderer = notes.restartNotes();
            const double allPeak = peakOf (renderer->render (0.5, [] (int b, juce::MidiBuffer& midi) {
                if (b == 0)
                    for (int n = 0; n < 128; ++n)
                        midi.addEvent (noteOn (n), 0);
            }));
            result.notePeakDb = 20.0 * std::log10 (std::max (1.0e-12, allPeak));
            renderer->render (0.02, [] (int, juce::MidiBuffer& midi) { allNotesOff (midi); });
            // The reference is the single note's peak, not allPeak, so the release threshold stays
            // the same as in the other scenarios.
            notes.releaseOrStuck ("128 notes at once", *renderer, notes.heldPeak);
        }
    }
    result.notesNonFinite = notes.nonFinite > 0;
    result.notesTested = true;
}
} // namespace vhstress
