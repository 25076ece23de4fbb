/* Rexx QOB V7.5a Generated Batch File                                  */
/* Generated:     Date: 7.3.2024 Time:  09:05:02:4                      */
/* No template specified.                                               */
/* Runtime Start: Date: 7.3.2024 Time:  09:05:02:4                      */
/* Runtime End:   Date: 7.3.2024 Time:  09:05:03:17                     */
/* Files Matching Search Criteria:                                      */
/*                                                                      */
/*   Identical (name):                     README.TXT                   */
/* ?? Files ARE included in a search path.                              */
/* del "C:\OS2\README.TXT"                                              */
/* del "C:\OS2\APPS\a directory with a name long enough to pass the width\README.TXT" */
/* !! File  NOT included in a search path.                              */
del "D:\OLD\README.TXT" 
/*                                                                      */
/*   Identical (name):                      SETUP.CMD                   */
/* !! Files NOT included in a search path.                              */
/* del "C:\TMP\SETUP.CMD"                                               */
del "D:\OLD\SETUP.CMD" 
del "D:\NEW\SETUP.CMD" 
/* REXX script done.                                                    */
