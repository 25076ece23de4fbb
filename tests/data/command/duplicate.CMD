REM @ECHO OFF
REM QOB V7.5a Generated Batch File
REM Generated:     Date: 7.3.2024 Time:  09:05:02:4 
REM No Template specified.
REM Runtime Start: Date: 7.3.2024 Time:  09:05:02:4 
REM Runtime End:   Date: 7.3.2024 Time:  09:05:03:17 
REM Files Matching Search Criteria:
REM 
REM   Identical (name):                     README.TXT
REM ?? Files ARE included in a search path.
REM del "C:\OS2\README.TXT" 
REM del "C:\OS2\APPS\a directory with a name long enough to pass the width\README.TXT" 
REM !! File  NOT included in a search path.
del "D:\OLD\README.TXT" 
REM 
REM   Identical (name):                      SETUP.CMD
REM !! Files NOT included in a search path.
REM del "C:\TMP\SETUP.CMD" 
del "D:\OLD\SETUP.CMD" 
del "D:\NEW\SETUP.CMD" 
REM @ECHO ON
