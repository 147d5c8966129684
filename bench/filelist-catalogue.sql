-- Fills an empty catalogue from foliot-mkcatalogue with one site, ftp.example.org, holding
-- ~ftp/pub and @directories directories under it (at most 100) of @files files each, stored as
-- the import stores them (site and directory keys, YYYY-MM-DD dates, userdsc starting as dsc,
-- new -1 from the last import) and then partly edited as a user would (local descriptions,
-- notes, files marked for retrieval) and partly gone from a later listing (deleted -1).
--
-- The values come from a fixed integer hash of the file's number, so every run writes the same
-- catalogue: 8.3 names from a word and a number, dates from 1990 to 2000, descriptions of one to
-- eight words. Run as:
--   sqlite3 -bail -cmd '.parameter set @directories 100' -cmd '.parameter set @files 10000' \
--     CATALOGUE < bench/filelist-catalogue.sql
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
PRAGMA cache_size = -262144;
BEGIN;

CREATE TEMP TABLE word (n INTEGER PRIMARY KEY, word TEXT NOT NULL);
INSERT INTO word (n, word) VALUES
  (0, 'Windows'), (1, 'utility'), (2, 'shareware'), (3, 'game'), (4, 'font'), (5, 'driver'),
  (6, 'editor'), (7, 'viewer'), (8, 'screen'), (9, 'saver'), (10, 'icons'), (11, 'sound'),
  (12, 'player'), (13, 'graphics'), (14, 'converter'), (15, 'backup'), (16, 'disk'),
  (17, 'manager'), (18, 'printer'), (19, 'network'), (20, 'clock'), (21, 'calendar'),
  (22, 'database'), (23, 'spreadsheet'), (24, 'text'), (25, 'help'), (26, 'file'),
  (27, 'compression'), (28, 'archive'), (29, 'demo'), (30, 'version'), (31, 'update'),
  (32, 'patch'), (33, 'toolkit'), (34, 'library'), (35, 'source'), (36, 'code'), (37, 'Visual'),
  (38, 'Basic'), (39, 'DLL'), (40, 'Winsock'), (41, 'terminal'), (42, 'modem'), (43, 'mail'),
  (44, 'reader'), (45, 'news'), (46, 'browser'), (47, 'chess'), (48, 'puzzle'), (49, 'card'),
  (50, 'wallpaper'), (51, 'bitmap'), (52, 'MIDI'), (53, 'WAV'), (54, 'music'), (55, 'tutor'),
  (56, 'math'), (57, 'finance'), (58, 'tax'), (59, 'address'), (60, 'book'), (61, 'label'),
  (62, 'print'), (63, 'menu');
CREATE TEMP TABLE extension (n INTEGER PRIMARY KEY, ext TEXT NOT NULL);
INSERT INTO extension (n, ext) VALUES (0, 'ZIP'), (1, 'ZIP'), (2, 'ZIP'), (3, 'EXE'), (4, 'TXT'),
  (5, 'LZH'), (6, 'ARC'), (7, 'DOC');
CREATE TEMP TABLE topic (n INTEGER PRIMARY KEY, name TEXT NOT NULL, title TEXT NOT NULL);
INSERT INTO topic (n, name, title) VALUES
  (0, 'util', 'Windows utilities'), (1, 'games', 'Games'), (2, 'fonts', 'TrueType fonts'),
  (3, 'drivers', 'Device drivers'), (4, 'editors', 'Text editors'), (5, 'sounds', 'Sounds'),
  (6, 'icons', 'Icons and cursors'), (7, 'desktop', 'Desktop tools'), (8, 'winsock', 'Winsock applications'),
  (9, 'printer', 'Printer tools'), (10, 'database', 'Database programs'), (11, 'programr', 'Programming'),
  (12, 'excel', 'Excel add-ins'), (13, 'word', 'Word for Windows macros'), (14, 'access', 'Access tools'),
  (15, 'demo', 'Demonstrations'), (16, 'misc', 'Miscellaneous'), (17, 'patches', 'Patches and updates'),
  (18, 'viewers', 'File viewers'), (19, 'pim', 'Personal information managers');

-- The keys are given so that the file rows can name their directories: site 1, pub 1, and the
-- directories 2, 3, ... (pub's children, as the import writes a two-level path).
INSERT INTO site (site, ipname, ipaddress, username, description, lastvisit)
  VALUES (1, 'ftp.example.org', '192.0.2.1', 'Example archive', NULL, NULL);
INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub');
WITH RECURSIVE d(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM d WHERE k < min(@directories, 100) - 1)
INSERT INTO directory (directory, site, above, name, lastup, dsc, userdsc)
SELECT k + 2, 1, 1,
       topic.name || CASE WHEN k < 20 THEN '' ELSE (k / 20 + 1) END,
       printf('20%02d-12-%02d', 20 + k % 7, 1 + k % 28),
       topic.title || CASE WHEN k < 20 THEN '' ELSE ' (part ' || (k / 20 + 1) || ')' END,
       topic.title || CASE WHEN k < 20 THEN '' ELSE ' (part ' || (k / 20 + 1) || ')' END
FROM d JOIN topic ON topic.n = k % 20;

-- h1 .. h3 are three independent hashes of the file number n (from 0), files @files to a directory.
WITH RECURSIVE
  seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < min(@directories, 100) * @files - 1),
  hashed AS (
    SELECT n,
           ((n + 1) * 2654435761) % 4294967291 AS h1,
           ((n + 7) * 2246822519) % 4294967279 AS h2,
           ((n + 13) * 3266489917) % 4294967231 AS h3
    FROM seq),
  described AS (
    SELECT n, h1, h2, h3,
           (SELECT word FROM word WHERE word.n = h1 % 64) AS w0,
           1 + (h2 / 7) % 8 AS words,
           (SELECT word FROM word WHERE word.n = (h1 / 64) % 64) AS w1,
           (SELECT word FROM word WHERE word.n = (h1 / 4096) % 64) AS w2,
           (SELECT word FROM word WHERE word.n = (h1 / 262144) % 64) AS w3,
           (SELECT word FROM word WHERE word.n = h3 % 64) AS w4,
           (SELECT word FROM word WHERE word.n = (h3 / 64) % 64) AS w5,
           (SELECT word FROM word WHERE word.n = (h3 / 4096) % 64) AS w6,
           (SELECT word FROM word WHERE word.n = (h3 / 262144) % 64) AS w7
    FROM hashed),
  rows AS (
    SELECT n, h1, h2, h3,
           upper(substr(w0, 1, 4)) || printf('%04d', n % @files) || '.' ||
             (SELECT ext FROM extension WHERE extension.n = (h2 / 3) % 8) AS name,
           CASE WHEN h2 % 200 = 0 THEN NULL ELSE date('1990-01-01', '+' || (h3 % 4018) || ' days') END AS date,
           w0 || CASE WHEN words > 1 THEN ' ' || w1 ELSE '' END || CASE WHEN words > 2 THEN ' ' || w2 ELSE '' END
              || CASE WHEN words > 3 THEN ' ' || w3 ELSE '' END || CASE WHEN words > 4 THEN ' ' || w4 ELSE '' END
              || CASE WHEN words > 5 THEN ' ' || w5 ELSE '' END || CASE WHEN words > 6 THEN ' ' || w6 ELSE '' END
              || CASE WHEN words > 7 THEN ' ' || w7 ELSE '' END AS dsc
    FROM described)
INSERT INTO file (file, directory, site, name, date, dsc, userdsc, notes, new, updated, deleted, retrieve)
SELECT n + 1, 2 + n / @files, 1, name, date, dsc,
       CASE WHEN h1 % 25 = 0 THEN 'my ' || lower(dsc) ELSE dsc END,  -- 4 % local descriptions
       CASE WHEN h2 % 100 = 0 THEN 'tried it, works' ELSE NULL END,  -- 1 % notes
       CASE WHEN h3 % 10 = 0 THEN -1 ELSE 0 END,                      -- 10 % new
       CASE WHEN h3 % 10 = 1 THEN -1 ELSE 0 END,                      -- 10 % updated
       CASE WHEN h1 % 20 = 1 THEN -1 ELSE 0 END,                      -- 5 % deleted
       CASE WHEN h2 % 50 = 1 THEN -1 ELSE 0 END                       -- 2 % to retrieve
FROM rows;

-- The settings row a closed session leaves: the first directory of files is the default.
UPDATE System SET DefaultSite = 1, DefaultDir = 2 WHERE Active = -1;
COMMIT;
