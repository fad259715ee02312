// The figures every desktop benchmark prints: min/median/max of its runs and
// the ratio of two medians against a target.
export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

export const figures = (xs, digits) =>
  `min ${Math.min(...xs).toFixed(digits)}, median ${median(xs).toFixed(digits)}, max ${Math.max(...xs).toFixed(digits)}`;

/** `subject` and `base` are {name, values}; prints the ratio of their medians and both figures. */
export function report(title, unit, digits, subject, base, target) {
  const ratio = median(subject.values) / median(base.values);
  console.log(`${title}: ${ratio.toFixed(2)}x (target <= ${target}x) ${ratio <= target ? 'met' : 'NOT met'}`);
  console.log(`  ${subject.name}: ${figures(subject.values, digits)} ${unit} (${subject.values.length} runs)`);
  console.log(`  ${base.name}: ${figures(base.values, digits)} ${unit} (${base.values.length} runs)`);
}
