" Vim syntax file: rule programs for Tarsel controllers, as rulc reads them.
" Groups follow the scopes of the VS Code grammar in editors/vscode.

if exists('b:current_syntax')
  finish
endif

syntax case match
" Rule programs are short, and an include's file name may stand lines below the word.
syntax sync fromstart
" A name is a letter and then letters, digits and _ . + -, so transmit_x10.b is one name.
syntax iskeyword 43,45,46,48-57,65-90,95,97-122

" Names first: every rule below that starts at the same place is defined later and wins,
" and a keyword inside a longer name stays part of the name.
syntax match rulName "\a[A-Za-z0-9_.+-]*"

syntax match rulArithmetic "[-+*/]"
syntax match rulComparison "==\|=\|!=\|>\|<"
syntax match rulAssignment "+=\|-=\|\*=\|/="
syntax match rulLogical "&&\|||"
syntax match rulBecomes "B!==\|B!=\|B==\|B=\|B>\|B<"
syntax match rulNumber "-\=\d\+"

syntax keyword rulConditional if else
syntax keyword rulDeclaration alias constant variable timer number string macro

syntax keyword rulCondition module_param receive_x10 gandry_data time_of_day month
syntax keyword rulCondition day_of_month day_of_week year date receive_ir x10_status_change
syntax keyword rulCondition io_error_occurs touch_button_pressed
syntax keyword rulAction set_slave_variable load_data_to transmit_x10 transmit_ir send_rcs_x10
syntax keyword rulAction send_gandry_thermostat x10_preset_dim x10_quick_on x10_quick_off
syntax keyword rulAction send_page transmit_x10_group transmit_voxlet transmit_ascii_message
" module_point is an action where a semicolon follows its operands, a condition elsewhere.
syntax match rulCondition "\<module_point\>"
syntax match rulAction +\<module_point\>\ze[ \t]*(\%([^()"]\|"[^"]*"\)*)[ \t]*;+

syntax keyword rulMaker PCS Leviton
syntax keyword rulGroup Group_to_off Group_to_preset
syntax keyword rulStatus Is_off Is_on Turns_off Turns_on On_command_pair Off_command_pair
syntax keyword rulX10Key All_units_off All_lights_on On Off Dim Bright All_lights_off
syntax keyword rulX10Key Extended_code Hail_request Hail_ack Preset_dim_0 Extended_data
syntax keyword rulX10Key Status_on Status_off Status_request Preset_dim_1
syntax keyword rulWeekday Sunday Monday Tuesday Wednesday Thursday Friday Saturday
syntax keyword rulMonth January February March April May June July August September October
syntax keyword rulMonth November December
syntax keyword rulState Unset True False

" A quote without its partner on the same line starts no string.
syntax match rulUnclosed +"+
syntax match rulString +"[^"]*"+
" Operand texts with a fixed meaning, compared without regard to letter case.
syntax match rulCommand +\c"\%(Is off\|Is on\|Turns off\|Turns on\|On command pair\|Off command pair\)"+
syntax match rulCommand +\c"\%(System OFF\|Heat Mode\|Cool Mode\|Auto Mode\|Fan ON\|Fan OFF\)"+
syntax match rulCommand +\c"\%(Setback ON\|Setback OFF\|Increase 1 Degree\|Decrease 1 Degree\)"+
syntax match rulCommand +\c"\%(Setback Delta 6F/3C\|Setback Delta 8F/4C\|Setback Delta 10F/5C\)"+
syntax match rulCommand +\c"\%(Setback Delta 12F/6C\|Setback Delta 14F/7C\|Setback Delta 16F/8C\)"+
syntax match rulCommand +\c"\%(Unit ON\|Unit OFF\|Preset ON\|Preset OFF\|Ack ON\|Ack OFF\)"+
syntax match rulCommand +\c"\%(Echo ON\|Echo OFF\|Safe ON\|Safe OFF\|Autosend ON\|Autosend OFF\)"+
syntax match rulCommand +\c"\%(DT1\|DT2\|DT3\|DT4\|setpoint\|Request Temperature\)"+
syntax match rulCommand +\c"\%(system mode auto\|system mode cool\|system mode heat\)"+
syntax match rulCommand +\c"\%(system mode off\|fan mode auto\|fan mode on\|hold release\)"+
syntax match rulCommand +\c"\%(Vantel\|Tarsel\)"+

" The file name is the next run of characters other than blanks, taken literally, even on a
" later line.
syntax keyword rulInclude include nextgroup=rulIncludeFile skipwhite skipnl skipempty
syntax match rulIncludeFile "[^ \t]\+" contained

" A line starting with #include is a comment like any other.
syntax match rulComment "#.*$"
syntax match rulComment "//.*$"

highlight default link rulComment Comment
highlight default link rulInclude Include
highlight default link rulIncludeFile String
highlight default link rulString String
highlight default link rulCommand Constant
highlight default link rulUnclosed Error
highlight default link rulNumber Number
highlight default link rulConditional Conditional
highlight default link rulDeclaration Type
highlight default link rulCondition Function
highlight default link rulAction Function
highlight default link rulMaker Constant
highlight default link rulGroup Constant
highlight default link rulStatus Constant
highlight default link rulX10Key Constant
highlight default link rulWeekday Constant
highlight default link rulMonth Constant
highlight default link rulState Constant
highlight default link rulLogical Operator
highlight default link rulComparison Operator
highlight default link rulAssignment Operator
highlight default link rulBecomes Operator
highlight default link rulArithmetic Operator

let b:current_syntax = 'rul'
