// Texts the core writes as plain strings, as the page narrows them: the
// records (../generated/contract.ts) say only that they are strings, so a
// value outside these still arrives and each use keeps a fallback.
import type { AppSettings } from '../generated/contract';

export type SettingKey = keyof AppSettings;
export type ProductivityType = 'productive' | 'neutral' | 'distracting';
export type ActivityEventType = 'app_activated' | 'app_deactivated' | 'keystroke' | 'mouse_click';
export type ScoreLabel = 'excellent' | 'good' | 'mixed' | 'low' | 'very_low';
export type LoadLevel = 'low' | 'medium' | 'high';
export type GoalType = 'limit' | 'minimum';
export type PomodoroStatus = 'idle' | 'running' | 'paused' | 'break' | 'completed';
