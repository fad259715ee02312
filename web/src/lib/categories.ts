/** The 19 categories in picker order, and their colours (charts use the hex). */
export const CATEGORIES = [
  'Development',
  'Productivity',
  'Communication',
  'Browsers',
  'Entertainment',
  'Social',
  'Utilities',
  'Design',
  'Reference',
  'Finance',
  'Learning',
  'Freelance',
  'Gaming',
  'News',
  'Search',
  'Shopping',
  'Sports',
  'Business',
  'Other',
] as const;

export type CategoryName = (typeof CATEGORIES)[number];

export interface CategoryColor {
  bg: string;
  bar: string;
  text: string;
  hex: string;
}

// Class strings are written out whole so the style build finds them. On the
// dark background the chips' text takes a light shade of its colour.
export const CATEGORY_COLORS: Record<CategoryName, CategoryColor> = {
  Development: { bg: 'bg-blue-500/20', bar: 'bg-blue-500', text: 'text-blue-600 dark:text-blue-300', hex: '#3b82f6' },
  Productivity: { bg: 'bg-blue-400/20', bar: 'bg-blue-400', text: 'text-blue-500 dark:text-blue-300', hex: '#60a5fa' },
  Communication: { bg: 'bg-purple-500/20', bar: 'bg-purple-500', text: 'text-purple-600 dark:text-purple-300', hex: '#a855f7' },
  Entertainment: { bg: 'bg-orange-500/20', bar: 'bg-orange-500', text: 'text-orange-600 dark:text-orange-300', hex: '#f97316' },
  Social: { bg: 'bg-teal-500/20', bar: 'bg-teal-500', text: 'text-teal-600 dark:text-teal-300', hex: '#14b8a6' },
  Utilities: { bg: 'bg-gray-500/20', bar: 'bg-gray-400', text: 'text-gray-600 dark:text-gray-300', hex: '#9ca3af' },
  Design: { bg: 'bg-pink-500/20', bar: 'bg-pink-500', text: 'text-pink-600 dark:text-pink-300', hex: '#ec4899' },
  Reference: { bg: 'bg-cyan-500/20', bar: 'bg-cyan-500', text: 'text-cyan-600 dark:text-cyan-300', hex: '#06b6d4' },
  Finance: { bg: 'bg-emerald-500/20', bar: 'bg-emerald-500', text: 'text-emerald-600 dark:text-emerald-300', hex: '#10b981' },
  Browsers: { bg: 'bg-indigo-500/20', bar: 'bg-indigo-500', text: 'text-indigo-600 dark:text-indigo-300', hex: '#6366f1' },
  Learning: { bg: 'bg-amber-500/20', bar: 'bg-amber-500', text: 'text-amber-600 dark:text-amber-300', hex: '#f59e0b' },
  Freelance: { bg: 'bg-lime-500/20', bar: 'bg-lime-500', text: 'text-lime-600 dark:text-lime-300', hex: '#84cc16' },
  Gaming: { bg: 'bg-red-500/20', bar: 'bg-red-500', text: 'text-red-600 dark:text-red-300', hex: '#ef4444' },
  News: { bg: 'bg-violet-500/20', bar: 'bg-violet-500', text: 'text-violet-600 dark:text-violet-300', hex: '#8b5cf6' },
  Search: { bg: 'bg-sky-500/20', bar: 'bg-sky-500', text: 'text-sky-600 dark:text-sky-300', hex: '#0ea5e9' },
  Shopping: { bg: 'bg-yellow-500/20', bar: 'bg-yellow-500', text: 'text-yellow-600 dark:text-yellow-300', hex: '#eab308' },
  Sports: { bg: 'bg-green-500/20', bar: 'bg-green-500', text: 'text-green-600 dark:text-green-300', hex: '#22c55e' },
  Business: { bg: 'bg-blue-600/20', bar: 'bg-blue-600', text: 'text-blue-700 dark:text-blue-300', hex: '#2563eb' },
  Other: { bg: 'bg-slate-500/20', bar: 'bg-slate-400', text: 'text-slate-600 dark:text-slate-300', hex: '#94a3b8' },
};

/** A category's colours; no name, or one outside the table, takes Other's. */
export function categoryColors(category: string | null): CategoryColor {
  return CATEGORY_COLORS[category as CategoryName] ?? CATEGORY_COLORS.Other;
}
