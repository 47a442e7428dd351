// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/win32/task_definition.h"

#include "commandline/schedule_entry.h"
#include "platform/command_line.h"

namespace commandline {

namespace {

// Builds the XML from which a job's task is created. taskDefinition joins fixed elements with the
// details of one request: trigger picks the schedule element for its frequency, and
// commandArguments makes the command line the task starts the program with. The description, user,
// program and arguments go through xmlText on their way in; startDay does not, so it must already
// be plain date text. Daily shares the return after the switch, so every path yields a schedule.
std::string trigger(Frequency frequency) {
    switch (frequency) {
    case Frequency::Monthly:
        return "<ScheduleByMonth><DaysOfMonth><Day>1</Day></DaysOfMonth><Months><January/>"
               "<February/><March/><April/><May/><June/><July/><August/><September/>"
               "<October/><November/><December/></Months></ScheduleByMonth>";
    case Frequency::Weekly:
        return "<ScheduleByWeek><WeeksInterval>1</WeeksInterval><DaysOfWeek><Monday/>"
               "</DaysOfWeek></ScheduleByWeek>";
    case Frequency::Daily:
        break;
    }
    return "<ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>";
}

// The arguments as the program's C runtime splits them back, each quoted.
std::string commandArguments(const Request& request) {
    // The run tells its record, and its test, that the scheduler started it.
    std::string line = "--scheduled";
    // Quoted here first, escaped by xmlText later: the XML reader takes off the outer layer, and
    // the program then splits what is left.
    for (const std::string& argument : jobArguments(request))
        line += " " + platform::quoteArgument(argument, platform::Quoting::Always);
    return line;
}

} // namespace

// Goes over the text once, so the ampersands it writes are not escaped again. "R&D" grows from 3
// characters to 7; bytes outside the five special characters pass unchanged.
std::string xmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string taskDefinition(const std::string& program, const Request& request,
                           const std::string& user, const std::string& startDay) {
    // The header says UTF-16 because writeDefinition converts this text and puts a byte order mark
    // in front before it is handed over. The start time names no zone, so noon is local time. The
    // action's Context repeats the principal's id, which ties it to that user. IgnoreNew keeps a
    // second run from starting beside one still going, and a run is stopped after 72 hours.
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           "<Task version=\"1.2\" "
           "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
           "  <RegistrationInfo><Author>Corvane</Author><Description>" +
           xmlText(jobDescription(request)) +
           "</Description></RegistrationInfo>\r\n"
           "  <Triggers><CalendarTrigger><StartBoundary>" +
           startDay + "T12:00:00</StartBoundary><Enabled>true</Enabled>" +
           trigger(request.frequency) +
           "</CalendarTrigger></Triggers>\r\n"
           "  <Principals><Principal id=\"Author\"><UserId>" +
           xmlText(user) +
           "</UserId><LogonType>InteractiveToken</LogonType>"
           "<RunLevel>LeastPrivilege</RunLevel></Principal></Principals>\r\n"
           "  <Settings><StartWhenAvailable>true</StartWhenAvailable>"
           "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
           "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
           "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
           "<ExecutionTimeLimit>PT72H</ExecutionTimeLimit><Enabled>true</Enabled></Settings>\r\n"
           "  <Actions Context=\"Author\"><Exec><Command>" +
           xmlText(program) + "</Command><Arguments>" + xmlText(commandArguments(request)) +
           "</Arguments></Exec></Actions>\r\n"
           "</Task>\r\n";
}

} // namespace commandline
