/*
 * Measures how closely a pitch-corrected track follows the notes a singer meant. The singer's
 * clear frames are thinned to a 10 ms grid and each is given a note; those points then drive
 * everything else. One pass over them reads the corrected track at the same frame numbers,
 * collecting distances and the frames that sit firmly on a note. Flicker is counted from those
 * held frames, while landing times scan the corrected track frame by frame. Frame counts come from
 * the singer's hop, so both tracks must share it.
 */
#include "signal/VhPitchScore.h"

#include "signal/VhPercentile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr int minimumPoints = 20;
constexpr double gridSeconds = 0.01;
constexpr double medianSpanSeconds = 0.15;
constexpr double transitionSeconds = 0.1;
constexpr double missingDistanceCents = 1200.0;
constexpr double wrongNoteCents = 50.0;
constexpr double onScaleCents = 25.0;
constexpr double heldNoteCents = 40.0;
// With points 10 ms apart, two missing ones (a 30 ms gap) are bridged and three (40 ms) are not.
constexpr double heldGapSeconds = 0.035;
constexpr int heldRunForChange = 3;
constexpr double shortestFlickerSpanSeconds = 0.5;
constexpr double landingHoldSeconds = 0.02;
constexpr double landingStretchSeconds = 0.15;
constexpr double landingWindowSeconds = 0.4;
constexpr double landedCents = 15.0;

// Rounds to the nearest frame, which can be 0 for a coarse hop; callers needing a step or run
// length raise it to 1.
long framesIn (double seconds, double hop)
{
    return std::lround (seconds / hop);
}

/** The note of the key nearest to w (in semitones), the lower one on a tie. */
int nearestNoteInKey (double w, const VhKey& key)
{
    const int centre = (int) w;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    // An octave each way reaches every pitch class; the strict comparison keeps the lower of two
    // equally near notes.
    for (int note = centre - 12; note <= centre + 12; ++note)
    {
        const double distance = std::abs (note - w);
        if (isInScale (key, note) && distance < bestDistance)
        {
            best = note;
            bestDistance = distance;
        }
    }
    return best;
}

struct HeldNote
{
    int note = 0;
    double time = 0.0;
    double singerCents = 0.0; // not a number where the singer had no confident pitch
};

// Follows the note currently held and a candidate to replace it. Three entries in a row on the
// candidate make it current; a stray entry is forgotten as soon as the current note returns. The
// first note after the start or a gap is adopted without being counted.
int countFlickers (const std::vector<HeldNote>& held)
{
    std::optional<int> current, candidate;
    int run = 0, flickers = 0;
    for (std::size_t e = 0; e < held.size(); ++e)
    {
        if (e > 0 && held[e].time - held[e - 1].time > heldGapSeconds)
        {
            current.reset();
            candidate.reset();
            run = 0;
        }
        const int q = held[e].note;
        if (current == q)
        {
            candidate.reset();
            run = 0;
            continue;
        }
        run = candidate == q ? run + 1 : 1;
        candidate = q;
        if (run < heldRunForChange)
            continue;

        if (current.has_value())
        {
            // A change is the singer's when the singer, over the same three frames, sits nearer
            // the new note than the old one.
            std::vector<double> singer;
            for (std::size_t k = e + 1 - heldRunForChange; k <= e; ++k)
                if (! std::isnan (held[k].singerCents))
                    singer.push_back (held[k].singerCents);
            // Moving from note 60 to 61, a singer median of 6030 is 30 cents from the old note and
            // 70 from the new, so it counts; 6070 does not. A tie counts.
            const double m = percentile (std::move (singer), 0.5);
            if (std::abs (m - *current * 100.0) <= std::abs (m - q * 100.0))
                ++flickers;
        }
        current = q;
        candidate.reset();
        run = 0;
    }
    return flickers;
}

/** Milliseconds from the singer's change at `frame` until the plug-in holds within 15 cents of
    the note for 20 ms; 400 when it does not within 0.4 s. */
double landingMs (const VhPitchTrack& plugin, std::uint64_t frame, int note, double hop)
{
    const long hold = std::max (1L, framesIn (landingHoldSeconds, hop));
    const auto end = std::min<std::uint64_t> (plugin.frames(), frame + (std::uint64_t) framesIn (landingWindowSeconds, hop));
    long run = 0;
    for (std::uint64_t j = frame; j < end; ++j)
    {
        const double p = plugin.centsAt (j);
        // A frame without a pitch gives not a number, fails the comparison and so restarts the
        // run.
        run = std::abs (p - note * 100.0) <= landedCents ? run + 1 : 0;
        // The time runs to the first frame of the hold, not its last: with a 5 ms hop and a change
        // at frame 100, frames 106 to 109 in tune give 110 - 4 - 100 = 6 frames, or 30 ms.
        if (run >= hold)
            return (double) (j + 1 - (std::uint64_t) run - frame) * hop * 1000.0;
    }
    return landingWindowSeconds * 1000.0;
}

std::vector<double> landingTimes (const std::vector<VhNoteTarget>& points, const VhPitchTrack& plugin, double hop)
{
    const auto changeGap = (std::uint64_t) framesIn (transitionSeconds, hop);
    const auto heldGap = (std::uint64_t) framesIn (heldGapSeconds, hop);
    const auto shortestStretch = (std::uint64_t) framesIn (landingStretchSeconds, hop);
    std::vector<double> times;
    for (std::size_t k = 1; k < points.size(); ++k)
    {
        // Only the first point of a new note passes, since later ones equal their predecessor; a
        // change across a pause longer than 0.1 s is not timed.
        if (points[k].note == points[k - 1].note || points[k].frame - points[k - 1].frame > changeGap)
            continue;
        std::size_t last = k;
        while (last + 1 < points.size() && points[last + 1].note == points[k].note
               && points[last + 1].frame - points[last].frame <= heldGap)
            ++last;
        if (points[last].frame - points[k].frame >= shortestStretch)
            times.push_back (landingMs (plugin, points[k].frame, points[k].note, hop));
    }
    return times;
}
} // namespace

std::vector<VhNoteTarget> segmentNotes (const VhPitchTrack& singer, const VhKey& key)
{
    std::vector<VhNoteTarget> points;
    const auto grid = (std::size_t) std::max (1L, framesIn (gridSeconds, singer.hop));
    for (std::size_t i = 0; i < singer.frames(); i += grid)
        if (isClearVoice (singer, i))
            points.push_back ({ i, centsOfFrequency (singer.frequency[i]), 0 });

    // The note meant is read from the median of the 0.15 s around each point, so vibrato and
    // scoops do not make the target jump.
    const auto span = (std::uint64_t) std::max (0L, framesIn (medianSpanSeconds, singer.hop));
    // Both ends of the window only move forward, as the points are in frame order. Adding span to
    // the smaller side of each comparison avoids an unsigned subtraction below zero near the
    // start.
    std::size_t first = 0, last = 0;
    std::vector<double> around;
    for (auto& point : points)
    {
        while (points[first].frame + span < point.frame)
            ++first;
        while (last + 1 < points.size() && points[last + 1].frame <= point.frame + span)
            ++last;
        around.clear();
        for (std::size_t k = first; k <= last; ++k)
            around.push_back (points[k].cents);
        point.note = nearestNoteInKey (percentile (around, 0.5) / 100.0, key);
    }
    return points;
}

VhPitchScore scorePitchCorrection (const VhPitchTrack& singer, const VhPitchTrack& plugin, const VhKey& key)
{
    VhPitchScore score;
    const double hop = singer.hop;
    score.seconds = (double) singer.frames() * hop;
    const auto points = segmentNotes (singer, key);
    score.points = (int) points.size();
    if (score.points < minimumPoints)
        return score;
    score.scored = true;

    const auto transition = (std::uint64_t) framesIn (transitionSeconds, hop);
    std::vector<double> distances;
    std::vector<HeldNote> held;
    int wrongNotes = 0, voiced = 0, onScale = 0;
    std::uint64_t lastChange = 0;
    bool changed = false;
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        const auto& point = points[k];
        if (k > 0 && point.note != points[k - 1].note)
        {
            lastChange = point.frame;
            changed = true;
        }
        // For 0.1 s after a change a point is left out of the distances and wrong notes, yet still
        // counts for the scale share and the held notes.
        const bool inTransition = changed && point.frame - lastChange <= transition;
        const double target = point.note * 100.0;
        const double p = plugin.centsAt (point.frame);
        if (std::isnan (p))
        {
            if (! inTransition)
            {
                distances.push_back (missingDistanceCents);
                ++wrongNotes;
            }
            continue;
        }

        ++voiced;
        const double s = singer.centsAt (point.frame);
        const int q = (int) std::lround (p / 100.0);
        if (! inTransition)
        {
            // With a target of 6000 and an output of 6080, q is 61: a singer at 6030 leaves the
            // point wrong, one at 6070, nearer 6100, excuses it.
            const double distance = std::abs (p - target);
            distances.push_back (distance);
            // Off the note meant is wrong unless the singer too moved nearer the plug-in's note.
            if (distance > wrongNoteCents && (std::isnan (s) || std::abs (s - target) <= std::abs (s - q * 100.0)))
                ++wrongNotes;
        }
        const double offQ = std::abs (p - q * 100.0);
        if (isInScale (key, q) && offQ < onScaleCents)
            ++onScale;
        if (offQ < heldNoteCents)
            held.push_back ({ q, (double) point.frame * hop, s });
    }

    score.medianCentsOff = percentile (distances, 0.5);
    score.p95CentsOff = percentile (distances, 0.95);
    // Each wrong note was added together with a distance, so the share cannot pass 100.
    if (! distances.empty())
        score.wrongNotePercent = wrongNotes * 100.0 / (double) distances.size();
    if (voiced > 0)
        score.onScalePercent = onScale * 100.0 / voiced;

    const double span = (double) (points.back().frame - points.front().frame) * hop;
    const int flickers = countFlickers (held);
    if (span > shortestFlickerSpanSeconds)
        score.flickerPerSecond = flickers / span;

    const auto times = landingTimes (points, plugin, hop);
    score.landings = (int) times.size();
    if (! times.empty())
        score.landsInMs = percentile (times, 0.5);
    return score;
}
