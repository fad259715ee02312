-- Today's use of the three stand-in programs of the screen tests, placed
-- from local midnight on ({{midnight}}, ms) so it is all today's whatever the hour.
INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) VALUES
  ('Probe Editor', 'probe-editor', 'app', {{midnight}} + 60000, {{midnight}} + 660000, 600000, '{{today}}'),
  ('Probe Game', 'probe-game', 'app', {{midnight}} + 700000, {{midnight}} + 1000000, 300000, '{{today}}'),
  ('Probe Video', 'probe-video', 'app', {{midnight}} + 1100000, {{midnight}} + 2900000, 1800000, '{{today}}');
