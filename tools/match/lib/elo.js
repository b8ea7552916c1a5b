'use strict';
// The score of a match as an Elo difference with its error bar.

// eloFromScore(p) is the rating difference at which the expected score is p
// (0 < p < 1); -Infinity and Infinity at the ends.
function eloFromScore(p) {
  if (p <= 0) return -Infinity;
  if (p >= 1) return Infinity;
  return 400 * Math.log10(p / (1 - p));
}

// matchElo({ wins, losses, draws }) is { games, score, elo, low, high,
// margin }: the score fraction, the Elo difference and the bounds of its 95%
// interval, from the spread of the single game results (1, 1/2, 0) about
// their mean; margin is half the width of the interval.
function matchElo({ wins, losses, draws }) {
  const games = wins + losses + draws;
  if (games === 0) return { games, score: NaN, elo: NaN, low: NaN, high: NaN, margin: NaN };
  const score = (wins + draws / 2) / games;
  const variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2
    + losses * score ** 2) / games;
  const spread = 1.959964 * Math.sqrt(variance / games);
  const low = eloFromScore(score - spread);
  const high = eloFromScore(score + spread);
  return { games, score, elo: eloFromScore(score), low, high, margin: (high - low) / 2 };
}

// formatElo(x) prints a difference with its sign and one decimal.
function formatElo(x) {
  if (x === Infinity) return '+inf';
  if (x === -Infinity) return '-inf';
  if (Number.isNaN(x)) return 'n/a';
  return (x >= 0 ? '+' : '') + x.toFixed(1);
}

module.exports = { eloFromScore, matchElo, formatElo };
