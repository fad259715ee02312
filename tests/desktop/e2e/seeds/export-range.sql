-- Three recorded days for the export: sessions of two programs and the
-- input counts written for them. {{d1}} to {{d3}} are the days' local midnights (ms).
INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) VALUES
  (9001, 'Probe Editor', 'probe-editor', 'app', {{d1}} + 32400000, {{d1}} + 39600000, 7200000, '2025-03-01'),
  (9002, 'Probe Video', 'probe-video', 'app', {{d1}} + 39600000, {{d1}} + 41400000, 1800000, '2025-03-01'),
  (9003, 'Probe Editor', 'probe-editor', 'app', {{d2}} + 36000000, {{d2}} + 46800000, 10800000, '2025-03-02'),
  (9004, 'Probe Editor', 'probe-editor', 'app', {{d3}} + 28800000, {{d3}} + 30600000, 1800000, '2025-03-03'),
  (9005, 'Probe Game', 'probe-game', 'app', {{d3}} + 30600000, {{d3}} + 34200000, 3600000, '2025-03-03');
INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) VALUES
  ('app_activated', 'Probe Editor', 'probe-editor', {{d1}} + 32400000, '2025-03-01', NULL, 9001),
  ('keystroke', 'Probe Editor', 'probe-editor', {{d1}} + 36000000, '2025-03-01', '{"count": 420}', 9001),
  ('mouse_click', 'Probe Editor', 'probe-editor', {{d1}} + 36000000, '2025-03-01', '{"count": 35}', 9001),
  ('app_activated', 'Probe Editor', 'probe-editor', {{d2}} + 36000000, '2025-03-02', NULL, 9003),
  ('keystroke', 'Probe Editor', 'probe-editor', {{d2}} + 40000000, '2025-03-02', '{"count": 910}', 9003),
  ('app_activated', 'Probe Game', 'probe-game', {{d3}} + 30600000, '2025-03-03', NULL, 9005);
