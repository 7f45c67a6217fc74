// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered texts of the user interface.
#pragma once

#include <QString>

namespace res {

// The text with this number in the user's language, or an empty string when
// there is none.
QString LoadString(unsigned id);
// The English text with this number, as the catalogues know it.
QString SourceString(unsigned id);
// The catalogues' context of the numbered texts.
inline constexpr char kStringsContext[] = "Strings";

// The two halves of a command's prompt: what the status bar shows and the
// title of its tooltip.
QString PromptOf(unsigned commandId);
QString TooltipTitleOf(unsigned commandId);

// Strings with numbers of their own.
constexpr unsigned IDS_CAPTION_FILES = 101;
constexpr unsigned IDS_COMPANY = 104;
constexpr unsigned IDS_ENCRYPTED_EXTENSION = 105;
constexpr unsigned IDS_INFORMATION_PANE = 122;
constexpr unsigned IDS_CLOCK_PANE = 123;
constexpr unsigned IDR_MAINFRAME = 128;
constexpr unsigned IDS_SHORTCUTS = 252;
constexpr unsigned IDS_FOLDERS = 253;
constexpr unsigned IDS_OUTLOOKBAR = 258;
constexpr unsigned IDS_EDIT_MENU = 306;
constexpr unsigned IDS_COLUMN_NAME = 17128;
constexpr unsigned IDS_COLUMN_SIZE = 17129;
constexpr unsigned IDS_COLUMN_TYPE = 17130;
constexpr unsigned IDS_COLUMN_MODIFIED = 17131;
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;

// Operations, their progress and their failures.
constexpr unsigned IDS_WIPING_FILE = 102;
constexpr unsigned IDS_MORE_INFORMATION = 103;
constexpr unsigned IDS_HIDE_INFORMATION = 106;
constexpr unsigned IDS_PERCENT_COMPLETE = 107;
constexpr unsigned IDS_WIPING_PASS = 108;
constexpr unsigned IDS_MORE_DETAILS = 109;
constexpr unsigned IDS_FEWER_DETAILS = 110;
constexpr unsigned IDS_AUTO_CLOSE = 111;
constexpr unsigned IDS_ENCRYPTING_FILE = 112;
constexpr unsigned IDS_DECRYPTING_FILE = 113;
constexpr unsigned IDS_BLANK_PASSWORD = 116;
constexpr unsigned IDS_VERIFY_FAILED = 117;
constexpr unsigned IDS_FUNCTION_FAILED = 119;
constexpr unsigned IDS_ERROR_CODE = 120;
constexpr unsigned IDS_HASHING_FILE = 121;
constexpr unsigned IDS_HASH_RESULT = 124;

// Texts of our own, numbered from 400 on.
constexpr unsigned IDS_ERRNO_CODE = 400;          // "Error Code 17 (EEXIST)"
constexpr unsigned IDS_ERRNO_CODE_UNNAMED = 401;  // an errno value without a name
constexpr unsigned IDS_WRONG_PASSWORD_OR_DAMAGED = 402;
constexpr unsigned IDS_WIPE_ONE_FILE = 403;
constexpr unsigned IDS_WIPE_FILES = 404;
constexpr unsigned IDS_WIPE_DELETE_ONE = 405;
constexpr unsigned IDS_WIPE_DELETE_MANY = 406;
constexpr unsigned IDS_WIPE_OVERWRITE_ONE = 407;
constexpr unsigned IDS_WIPE_OVERWRITE_MANY = 408;
constexpr unsigned IDS_WIPE_ONCE = 409;
constexpr unsigned IDS_WIPE_TWICE = 410;
constexpr unsigned IDS_WIPE_THREE_TIMES = 411;
constexpr unsigned IDS_WIPE_N_TIMES = 412;
constexpr unsigned IDS_WIPE_BUTTON = 413;
constexpr unsigned IDS_DO_NOT_ASK_AGAIN = 414;
constexpr unsigned IDS_COPY_ON_WRITE_SOME = 416;
constexpr unsigned IDS_AND_MORE_FILES = 417;
constexpr unsigned IDS_FOLDER_UNREADABLE = 418;
constexpr unsigned IDS_UNKNOWN_TYPE = 419;  // "DAT File"
constexpr unsigned IDS_UNKNOWN_TYPE_NO_EXTENSION = 420;
constexpr unsigned IDS_NO_APPLICATION_FOR_FILE = 421;
constexpr unsigned IDS_NO_APPLICATION_FOR_ADDRESS = 422;
constexpr unsigned IDS_OPENER_FAILED = 423;
constexpr unsigned IDS_OPENER_MISSING = 424;
constexpr unsigned IDS_PROPERTIES_TITLE = 425;
constexpr unsigned IDS_PROPERTY_NAME = 426;
constexpr unsigned IDS_PROPERTY_FOLDER = 427;
constexpr unsigned IDS_PROPERTY_SIZE = 428;
constexpr unsigned IDS_PROPERTY_TYPE = 429;
constexpr unsigned IDS_PROPERTY_MODIFIED = 430;
constexpr unsigned IDS_PROPERTY_PERMISSIONS = 431;
constexpr unsigned IDS_PROPERTY_OWNER = 432;
constexpr unsigned IDS_SIZE_IN_BYTES = 433;
constexpr unsigned IDS_PROPERTIES_UNREADABLE = 434;
// Files handed over from outside (the command line, a file manager, a drop).
constexpr unsigned IDS_LEFT_OUT_ONE = 435;
constexpr unsigned IDS_LEFT_OUT_MANY = 436;
constexpr unsigned IDS_NOTHING_TO_ENCRYPT = 437;
constexpr unsigned IDS_NOTHING_TO_DECRYPT = 438;
constexpr unsigned IDS_HASH_ONE_FILE = 439;
// The password dialog's strength meter and the file format.
constexpr unsigned IDS_HARDENED_FORMAT = 630;
constexpr unsigned IDS_SHOW_PASSWORDS = 631;
constexpr unsigned IDS_CAPS_LOCK_ON = 632;
constexpr unsigned IDS_PASSWORD_STRENGTH = 633;
constexpr unsigned IDS_STRENGTH_VERY_WEAK = 634;  // then weak, fair, strong, very strong
constexpr unsigned IDS_STRENGTH_WEAK = 635;
constexpr unsigned IDS_STRENGTH_FAIR = 636;
constexpr unsigned IDS_STRENGTH_STRONG = 637;
constexpr unsigned IDS_STRENGTH_VERY_STRONG = 638;
constexpr unsigned IDS_GUESS_TIME = 639;        // "One GPU would need %1 ... in format %2."
constexpr unsigned IDS_WEAK_IN_FORMAT_1 = 640;  // %1: what format 2 would give
constexpr unsigned IDS_WEAK_IN_FORMAT_2 = 641;
constexpr unsigned IDS_PROPERTY_ENCRYPTION = 642;
constexpr unsigned IDS_FORMAT_1_FILE = 643;
constexpr unsigned IDS_FORMAT_2_FILE = 644;  // %1 MiB, %2 passes, %3 lanes
constexpr unsigned IDS_FORMAT_2_UNREADABLE = 645;
constexpr unsigned IDS_WEAK_IN_BOTH_FORMATS = 646;  // %1: what format 2 would give
// The window: sizes, labels, reading a folder (520-579).
constexpr unsigned IDS_SIZE_BYTES = 520;
constexpr unsigned IDS_SIZE_ONE_BYTE = 521;
constexpr unsigned IDS_SIZE_KB = 522;
constexpr unsigned IDS_SIZE_MB = 523;
constexpr unsigned IDS_SIZE_GB = 524;
constexpr unsigned IDS_SIZE_TB = 525;
constexpr unsigned IDS_CAPTION_ENCRYPTED_FILES = 526;
constexpr unsigned IDS_READING_FOLDER = 527;
constexpr unsigned IDS_HELP_UNAVAILABLE = 528;
// A failed file, the rest of its batch, and the notice when an operation
// ends in the background (17250-17299).
constexpr unsigned IDS_FILE_FAILED = 17250;  // "%s: %s": the file, the system's words
constexpr unsigned IDS_REASON_TARGET_EXISTS = 17251;
constexpr unsigned IDS_REASON_SYMBOLIC_LINK = 17252;
constexpr unsigned IDS_REASON_HARD_LINKS = 17253;
constexpr unsigned IDS_REASON_OTHER_LINKS = 17254;
constexpr unsigned IDS_REASON_NOT_LOCKWREN = 17255;
constexpr unsigned IDS_REASON_MAYBE_PASSWORD = 17256;
constexpr unsigned IDS_REASON_TOO_LARGE = 17257;
constexpr unsigned IDS_REASON_WIPE_KEPT = 17258;
constexpr unsigned IDS_WIPE_KEPT_NO_TEXT = 17259;
// None, one, several of a batch's files done: encrypted, decrypted, wiped.
constexpr unsigned IDS_BATCH_NONE_ENCRYPTED = 17260;
constexpr unsigned IDS_BATCH_ONE_ENCRYPTED = 17261;
constexpr unsigned IDS_BATCH_SOME_ENCRYPTED = 17262;
constexpr unsigned IDS_BATCH_NONE_DECRYPTED = 17263;
constexpr unsigned IDS_BATCH_ONE_DECRYPTED = 17264;
constexpr unsigned IDS_BATCH_SOME_DECRYPTED = 17265;
constexpr unsigned IDS_BATCH_NONE_WIPED = 17266;
constexpr unsigned IDS_BATCH_ONE_WIPED = 17267;
constexpr unsigned IDS_BATCH_SOME_WIPED = 17268;
constexpr unsigned IDS_BATCH_STOP = 17269;       // done; the failed file; not started
constexpr unsigned IDS_BATCH_STOP_LAST = 17270;  // done; the failed file, the last one
constexpr unsigned IDS_BATCH_ONE_NOT_STARTED = 17271;
constexpr unsigned IDS_BATCH_SOME_NOT_STARTED = 17272;
constexpr unsigned IDS_NOTICE_ENCRYPTED = 17273;
constexpr unsigned IDS_NOTICE_DECRYPTED = 17274;
constexpr unsigned IDS_NOTICE_WIPED = 17275;
constexpr unsigned IDS_NOTICE_HASHED = 17276;
constexpr unsigned IDS_NOTICE_ENCRYPT_FAILED = 17277;
constexpr unsigned IDS_NOTICE_DECRYPT_FAILED = 17278;
constexpr unsigned IDS_NOTICE_WIPE_FAILED = 17279;
constexpr unsigned IDS_NOTICE_HASH_FAILED = 17280;
constexpr unsigned IDS_NOTICE_ONE_ENCRYPTED = 17281;
constexpr unsigned IDS_NOTICE_MANY_ENCRYPTED = 17282;
constexpr unsigned IDS_NOTICE_ONE_DECRYPTED = 17283;
constexpr unsigned IDS_NOTICE_MANY_DECRYPTED = 17284;
constexpr unsigned IDS_NOTICE_ONE_WIPED = 17285;
constexpr unsigned IDS_NOTICE_MANY_WIPED = 17286;
constexpr unsigned IDS_NOTICE_HASH_COPIED = 17287;
// The progress dialog: the whole job, writing to disk, how it ended (17200-17249).
constexpr unsigned IDS_WRITING_TO_DISK = 17200;
constexpr unsigned IDS_JOB_FILE_OF = 17201;    // "File %d of %d"
constexpr unsigned IDS_JOB_BYTES_OF = 17202;   // "%s of %s"
constexpr unsigned IDS_JOB_TIME_LEFT = 17203;  // "%s left"
constexpr unsigned IDS_ENCRYPTED_ONE = 17204;
constexpr unsigned IDS_ENCRYPTED_MANY = 17205;
constexpr unsigned IDS_DECRYPTED_ONE = 17206;
constexpr unsigned IDS_DECRYPTED_MANY = 17207;
constexpr unsigned IDS_WIPED_ONE = 17208;
constexpr unsigned IDS_WIPED_MANY = 17209;
constexpr unsigned IDS_WIPE_CANCELLED = 17210;
constexpr unsigned IDS_WIPE_CANCELLED_AT = 17211;  // pass, passes, percent
constexpr unsigned IDS_WIPE_CANCELLED_UNTOUCHED = 17212;
constexpr unsigned IDS_CANCELLING = 17213;
constexpr unsigned IDS_NOT_TOUCHED_ONE = 17214;
constexpr unsigned IDS_NOT_TOUCHED_MANY = 17215;
constexpr unsigned IDS_NAME_BACK_ONE = 17216;   // name, what it comes back as
constexpr unsigned IDS_NAME_BACK_MANY = 17217;  // name, what it comes back as, others
constexpr unsigned IDS_NAME_BACK_TWO = 17218;   // name, what it comes back as

// Field n (0 to 6) of the document template string 128.
QString DocumentField(int n);

// Addresses of the product's own pages and support mailbox.
QString WebsiteAddress();
QString HelpAddress();
QString SupportEmail();

}  // namespace res
