-- Half an hour of today's use of the stand-in program with a hostile name,
-- from local midnight on ({{midnight}}, ms), so that its limit is reached.
INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) VALUES
  ('Hostile', 'probe-hostile', 'app', {{midnight}} + 60000, {{midnight}} + 1860000, 1800000, '{{today}}');
