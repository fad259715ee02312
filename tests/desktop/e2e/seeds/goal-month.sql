-- Four days of a browser and an IDE for the goal screens: today ({{today}},
-- local midnight {{midnight}} ms, everything placed from then on so it is all
-- today's whatever the hour) and the three days before ({{d1}} to {{d3}},
-- midnights {{m1}} to {{m3}}). Firefox: github.com 40 min and youtube.com
-- 20 min today, youtube.com 45 min yesterday. Code: project tamrix 90 min and
-- scratch 15 min today, tamrix two hours on each earlier day.
INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app) VALUES
  ('Firefox', 'org.mozilla.firefox', 'app', {{midnight}} + 60000, {{midnight}} + 3660000, 3600000, '{{today}}', NULL),
  ('Firefox', 'org.mozilla.firefox', 'browser_tab', {{midnight}} + 60000, {{midnight}} + 2460000, 2400000, '{{today}}', 'github.com'),
  ('Firefox', 'org.mozilla.firefox', 'browser_tab', {{midnight}} + 2460000, {{midnight}} + 3660000, 1200000, '{{today}}', 'youtube.com'),
  ('Code', 'com.microsoft.VSCode', 'app', {{midnight}} + 3700000, {{midnight}} + 10000000, 6300000, '{{today}}', NULL),
  ('Code', 'com.microsoft.VSCode', 'project', {{midnight}} + 3700000, {{midnight}} + 9100000, 5400000, '{{today}}', 'tamrix'),
  ('Code', 'com.microsoft.VSCode', 'project', {{midnight}} + 9100000, {{midnight}} + 10000000, 900000, '{{today}}', 'scratch'),
  ('Firefox', 'org.mozilla.firefox', 'app', {{m1}} + 36000000, {{m1}} + 38700000, 2700000, '{{d1}}', NULL),
  ('Firefox', 'org.mozilla.firefox', 'browser_tab', {{m1}} + 36000000, {{m1}} + 38700000, 2700000, '{{d1}}', 'youtube.com'),
  ('Code', 'com.microsoft.VSCode', 'project', {{m1}} + 28800000, {{m1}} + 36000000, 7200000, '{{d1}}', 'tamrix'),
  ('Code', 'com.microsoft.VSCode', 'project', {{m2}} + 28800000, {{m2}} + 36000000, 7200000, '{{d2}}', 'tamrix'),
  ('Code', 'com.microsoft.VSCode', 'project', {{m3}} + 28800000, {{m3}} + 36000000, 7200000, '{{d3}}', 'tamrix');
