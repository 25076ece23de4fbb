/* Rexx QOB V7.5a Generated Batch File                                  */
/* Generated:     Date: 7.3.2024 Time:  09:05:02:4                      */
/* Template: %D%\SAV%P%%F%.BAK                                          */
/* Runtime Start: Date: 7.3.2024 Time:  09:05:02:4                      */
/* Runtime End:   Date: 7.3.2024 Time:  09:05:03:17                     */
/* Summary   String1   String2   String3   String4   String5   Drive    */
/* File Tot  Tot  File Tot  File Tot  File Tot  File Tot  File          */
/*    2    3    2    3    0    0    0    0    0    0    0    0 C:       */
/* Search Subdirectories in Path:                                       */
/*       Root!                                                          */
/*       *.txt                                                          */
/* Text String within a File is:                                        */
/* String       1: HELLO                                                */
/* change to:                                                           */
/* Case Sensitive? NO Word? NO All? NO Spez? NO Hex? NO                 */
/* Files Matching Search Criteria:                                      */
copy "C:\docs\Notes.txt" "C:\SAV\docs\Notes.BAK" 
/* copy "C:\docs\archive\2023\a long directory name for the golden file\Report.final.txt" "C:\SAV\docs\archive\2023\a long directory name for the golden file\Report.final.BAK" */
copy "C:\README" "C:\SAV\README.BAK" 
/* REXX script done.                                                    */
