REM @ECHO OFF
REM QOB V7.5a Generated Batch File
REM Generated:     Date: 7.3.2024 Time:  09:05:02:4 
REM Template: %D%\SAV%P%%F%.BAK
REM Runtime Start: Date: 7.3.2024 Time:  09:05:02:4 
REM Runtime End:   Date: 7.3.2024 Time:  09:05:03:17 
REM Summary   String1   String2   String3   String4   String5   Drive
REM File Tot  Tot  File Tot  File Tot  File Tot  File Tot  File
REM    2    3    2    3    0    0    0    0    0    0    0    0 C:
REM Search Subdirectories in Path:
REM       Root!
REM       *.txt
REM Text String within a File is:
REM String       1: HELLO
REM change to: 
REM Case Sensitive? NO Word? NO All? NO Spez? NO Hex? NO
REM Files Matching Search Criteria:
copy "C:\docs\Notes.txt" "C:\SAV\docs\Notes.BAK" 
copy "C:\docs\archive\2023\a long directory name for the golden file\Report.final.txt" "C:\SAV\docs\archive\2023\a long directory name for the golden file\Report.final.BAK" 
copy "C:\README" "C:\SAV\README.BAK" 
REM @ECHO ON
